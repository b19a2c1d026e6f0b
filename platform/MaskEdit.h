#pragma once

#include <QLineEdit>
#include <QString>

// The original's masked edit, for masks of fixed positions such as the date
// mask "!90/90/00;1;_": mask characters 0 and 9 take digits, L/l letters,
// A/a letters and digits, C/c any character; "/" is the date separator (a
// full stop) and ":" the time separator; "\" quotes the next character;
// everything else is a literal. After the first ";" comes whether literals
// belong to the text (always so here) and after the second the blank
// character shown in empty positions. Text reads every position, an empty
// one as a space, so an empty date is "  .  .  ".
class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    void SetEditMask(const QString& mask);
    QString EditMask() const { return m_editMask; }

    // One character per mask position; blanks for the empty positions.
    QString Text() const;
    // Fills the positions from S one by one: a character that does not fit
    // its position (a blank among them) leaves it empty; literals are kept.
    void SetText(const QString& S);

private:
    struct Position {
        QChar literal; // null for an input position
        QChar kind;    // the original's mask character
    };
    bool fits(const Position& p, QChar c) const;

    QString m_editMask;
    QVector<Position> m_positions;
    QChar m_blank = '_';
};
