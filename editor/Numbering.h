#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

// A part's designator as the numbering sees it.
struct TDesignator {
    QString Text;      // as typed; a template ends in "#"
    QString ShownText; // what a template shows in place of Text
};

// The template without its final "#", followed by one more than the
// highest number that a designator of exactly this template shows. Gaps
// stay; a shown text without a number counts as none. A shown number that
// is no integer raises the class library's conversion error.
QString NextDesignatorOf(const QString& Template, const QList<TDesignator>& Designators);

// NextDesignatorOf for many new parts in a row, each numbered with the ones
// before it counted, at one walk over the designators per template.
class TDesignatorCounter {
public:
    explicit TDesignatorCounter(QList<TDesignator> Designators) : m_list(std::move(Designators)) {}
    QString Next(const QString& Template);
    // A designator that now counts too (a part just numbered).
    void Add(const TDesignator& D);

private:
    QList<TDesignator> m_list;
    QHash<QString, int> m_highest;
};

// The shown texts after renumbering: every template's designators are
// numbered 1, 2, 3 ... in list order; the others keep their shown text.
QList<QString> RenumberedShownTexts(QList<TDesignator> Designators);

// The lowest group number from 1 on that none of Used is.
int16_t FreeGroupNumber(const QList<int16_t>& Used);
