#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QValidator;

// The original's memo: a multi-line edit without scroll bars, with an
// optional limit on its length (a line break counts two characters, as the
// original stores it), word wrap at the memo's width, and the tab key
// typing a tab when WantTabs is on. Its line list is the lines as the memo
// shows them: with word wrap, one entry per wrapped screen line.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int n) { m_maxLength = n; }
    bool WordWrap() const;
    void SetWordWrap(bool on);
    // Typed, pasted or composed text the validator finds Invalid is refused
    // whole, with a beep; it judges each piece as it comes in.
    void SetValidator(const QValidator* v) { m_validator = v; }
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }

    // The text's length as the limit counts it.
    int TextLength() const;
    void SetLines(const QStringList& lines);

    // The line list: Count and line i (at most 255 characters; empty past the last line).
    int LineCount() const;
    QString Line(int i) const;
    QStringList Lines() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // How many characters may still come in, with the selection replaced.
    int room() const;

    // The piece may come in by the validator's judgement.
    bool accepts(const QString& piece) const;

    int m_maxLength = 0;
    const QValidator* m_validator = nullptr;
};
