/*
 * Assigns numbers to designators by scanning the numbers already shown for the same template, and
 * finds free group numbers. TDesignatorCounter remembers the highest number per template after the
 * first scan; Next only proposes a text, so the result must go through Add before it counts.
 */
#include "editor/Numbering.h"

#include <vector>

#include "elements/Bauteil.h"
#include "elements/Text.h"

static int highestOf(const QString& Template, const QList<TDesignator>& Designators)
{
    int Highest = 0;
    for (const TDesignator& d : Designators) {
        if (d.Text != Template)
            continue;
        const int N = PartNumberOf(d.Text, d.ShownText);
        if (N > Highest)
            Highest = N;
    }
    return Highest;
}

// Drops the last character unchecked, so the template must end in "#": "R#" and 4 give "R4".
static QString designatorWith(const QString& Template, int Number)
{
    return Template.left(Template.size() - 1) + QString::number(Number);
}

QString NextDesignatorOf(const QString& Template, const QList<TDesignator>& Designators)
{
    return designatorWith(Template, highestOf(Template, Designators) + 1);
}

QString TDesignatorCounter::Next(const QString& Template)
{
    auto it = m_highest.find(Template);
    if (it == m_highest.end())
        it = m_highest.insert(Template, highestOf(Template, m_list));
    return designatorWith(Template, *it + 1);
}

void TDesignatorCounter::Add(const TDesignator& D)
{
    auto it = m_highest.find(D.Text);
    // Not scanned yet: the entry waits in m_list for the first Next of its template. After that,
    // entries only raise the stored maximum, so none is counted twice.
    if (it == m_highest.end()) {
        m_list << D;
        return;
    }
    const int N = PartNumberOf(D.Text, D.ShownText);
    if (N > *it)
        *it = N;
}

// "R#", "C#", "R#" become R1, C1, R2.
QList<QString> RenumberedShownTexts(QList<TDesignator> Designators)
{
    auto numbered = [](const TDesignator& d) { return d.Text.endsWith(QLatin1Char('#')); };
    // All numbers go first, so that no old one is counted.
    for (TDesignator& d : Designators)
        if (numbered(d))
            d.ShownText.clear();
    TDesignatorCounter counter(Designators);
    for (TDesignator& d : Designators)
        if (numbered(d)) {
            // As the label keeps it, cut to its length.
            d.ShownText = counter.Next(d.Text).left(TText::MaxLength);
            counter.Add(d);
        }
    QList<QString> shown;
    shown.reserve(Designators.size());
    for (const TDesignator& d : Designators)
        shown << d.ShownText;
    return shown;
}

int16_t FreeGroupNumber(const QList<int16_t>& Used)
{
    std::vector<bool> used(size_t(INT16_MAX) + 1, false);
    for (int16_t g : Used)
        if (g > 0)
            used[size_t(g)] = true;
    int16_t G = 1;
    // G stops at 32767, the vector's last index; {1, 2, 4} gives 3.
    while (used[size_t(G)] && G < INT16_MAX)
        ++G;
    return G;
}
