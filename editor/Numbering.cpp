#include "editor/Numbering.h"

#include <QSet>

#include "elements/Bauteil.h"
#include "elements/Text.h"

QString NextDesignatorOf(const QString& Template, const QList<TDesignator>& Designators)
{
    int Highest = 0;
    for (const TDesignator& d : Designators) {
        if (d.Text != Template)
            continue;
        const int N = PartNumberOf(d.Text, d.ShownText);
        if (N > Highest)
            Highest = N;
    }
    return Template.left(Template.size() - 1) + QString::number(Highest + 1);
}

QList<QString> RenumberedShownTexts(QList<TDesignator> Designators)
{
    auto numbered = [](const TDesignator& d) { return d.Text.endsWith(QLatin1Char('#')); };
    // All numbers go first, so that no old one is counted.
    for (TDesignator& d : Designators)
        if (numbered(d))
            d.ShownText.clear();
    for (TDesignator& d : Designators)
        if (numbered(d))
            // As the label keeps it, cut to its length.
            d.ShownText = NextDesignatorOf(d.Text, Designators).left(TText::MaxLength);
    QList<QString> shown;
    shown.reserve(Designators.size());
    for (const TDesignator& d : Designators)
        shown << d.ShownText;
    return shown;
}

int16_t FreeGroupNumber(const QList<int16_t>& Used)
{
    const QSet<int16_t> used(Used.begin(), Used.end());
    int16_t G = 1;
    while (used.contains(G) && G < INT16_MAX)
        ++G;
    return G;
}
