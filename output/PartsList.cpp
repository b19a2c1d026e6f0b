/*
 * Turns the schematic's parts into the text of the parts list and shows it. BuildPartsList copies
 * the label texts and the dialog's options into plain records, so BuildPartsListLines works
 * without widgets: it groups the parts into families, picks them by number, writes the heading and
 * merges lines if asked. There lines and lineFamilies run in parallel, and whatever is added to or
 * removed from one must be so in the other.
 */
#include "output/PartsList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/Drumo.h"
#include "elements/Bauteil.h"
#include "output/SL_Dlg.h"
#include "output/SList.h"
#include "output/TextLines.h"

#include <QCheckBox>

namespace {

constexpr int kMaxLine = 255;

struct Family {
    QString Name;
    int Count = 0;
};

// Families in the order of first occurrence, then by falling count through
// a selection sort with swaps; its order among equal counts is part of the
// list's look.
std::vector<Family> families(const QVector<PartsListPart>& parts)
{
    std::vector<Family> table;
    for (const PartsListPart& p : parts) {
        // Parts belong together when their designator Text is identical, so all parts with the
        // template "R#" form one family.
        auto it = std::find_if(table.begin(), table.end(), [&](const Family& f) { return f.Name == p.Designator; });
        if (it != table.end())
            ++it->Count;
        else
            table.push_back({p.Designator, 1});
    }
    for (size_t i = 0; i < table.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < table.size(); ++j)
            if (table[j].Count > table[best].Count)
                best = j;
        // The swap can reverse equal counts: A 2, B 2, C 3 becomes C, B, A, where a stable sort
        // would give C, A, B.
        std::swap(table[i], table[best]);
    }
    return table;
}

QString keyOf(const QString& line)
{
    const int eq = line.indexOf('=');
    // "R1 TAB = 10k" has the key "= 10k", without the designator. A line with no "=" is keyed by
    // its own beginning. Text beyond 40 characters does not count in the comparison.
    return eq < 0 ? line.left(40) : line.mid(eq, 40);
}

QString beforeTab(const QString& line)
{
    const int tab = line.indexOf('\t');
    return tab < 0 ? line : line.left(tab);
}

QString fromTab(const QString& line)
{
    const int tab = line.indexOf('\t');
    // The TAB itself is kept, so the result can be appended directly to a list of designators.
    return tab < 0 ? QString() : line.mid(tab, 40);
}

} // namespace

QString PartsListLine(const PartsListPart& Part, bool WithDescription)
{
    QString line = Part.Designator.endsWith('#') ? Part.ShownDesignator : Part.Designator;
    if (!Part.Value.isEmpty())
        line += QStringLiteral("\t= ") + Part.Value;
    if (WithDescription && !Part.Description.isEmpty())
        line += '\t' + Part.Description;
    return line.left(kMaxLine);
}

QStringList BuildPartsListLines(const QVector<PartsListPart>& Parts, const PartsListOptions& Options,
                                const QString& PlanFileName, const TSchriftfeld& UserInfo)
{
    std::vector<int> numbers;
    numbers.reserve(size_t(Parts.size()));
    // Converted up front, so a conversion error comes before any line is built.
    for (const PartsListPart& p : Parts)
        numbers.push_back(PartNumberOf(p.Designator, p.ShownDesignator));

    // Each family by ascending number, each number once; numbers outside
    // -10 < n < 10000 are never listed.
    QStringList lines, lineFamilies;
    for (const Family& f : families(Parts)) {
        int last = -10;
        for (;;) {
            int best = 10000;
            int chosen = -1;
            for (int i = 0; i < Parts.size(); ++i) {
                const int n = numbers[size_t(i)];
                // Each pass takes the smallest number above the last one listed. Numbers 3, 1, 3
                // give 1, then 3, then nothing; of the two parts numbered 3 the earlier one is
                // listed, because n < best is strict.
                if (Parts[i].Designator == f.Name && last < n && n < best) {
                    chosen = i;
                    best = n;
                }
            }
            if (chosen < 0) {
                // The closing empty line gets an empty family name to keep both lists the same
                // length.
                lines << QString();
                lineFamilies << QString();
                break;
            }
            lines << PartsListLine(Parts[chosen], Options.Beschreibung);
            lineFamilies << f.Name;
            last = best;
        }
    }

    QStringList memo;
    QString heading = QStringLiteral("Stückliste");
    if (Options.DateiName)
        heading += QStringLiteral("   ( ") + PlanFileName + QStringLiteral(" )");
    memo << heading.left(kMaxLine) << QString();
    if (Options.Schriftfeld) {
        memo << QStringLiteral("Erstellt von:\t") + UserInfo.Author;
        memo << QStringLiteral("Erstellt am:\t") + UserInfo.CreatedOn;
        memo << QStringLiteral("geändert:   \t") + UserInfo.ChangedOn;
        for (const QString& note : TextLines(UserInfo.Notes))
            memo << QStringLiteral("\t\t") + note;
        memo << QString();
    }

    if (!Options.Zusammen) {
        memo << lines;
        return memo;
    }
    while (!lines.isEmpty()) {
        QString L = lines.takeFirst();
        const QString F = lineFamilies.takeFirst();
        // Family separators are passed on as empty lines and take no part in merging.
        if (L.size() < 2) {
            memo << QString();
            continue;
        }
        // Taken once before the loop, because L grows with each merge and a key made from its
        // beginning would change.
        const QString key = keyOf(L);
        for (int j = 0; j < lines.size();) {
            if (lineFamilies[j] == F && keyOf(lines[j]) == key) {
                // "R1 TAB = 10k" and "R4 TAB = 10k" become "R1,R4 TAB = 10k"; the part from the
                // TAB on comes from the first line.
                L = (beforeTab(L) + ',' + beforeTab(lines[j]) + fromTab(L)).left(kMaxLine);
                // After the removal the next line stands at index j, so j is not advanced.
                lines.removeAt(j);
                lineFamilies.removeAt(j);
            } else {
                ++j;
            }
        }
        memo << L;
    }
    return memo;
}

void TForm1::BuildPartsList()
{
    QVector<PartsListPart> parts;
    for (TBauteil* b : BauteilList) {
        PartsListPart p;
        // Either label may be null; the fields read from it then stay empty.
        if (b->DesignatorLabel) {
            p.Designator = b->DesignatorLabel->Text;
            p.ShownDesignator = b->DesignatorLabel->ShownText;
        }
        if (b->ValueLabel)
            p.Value = b->ValueLabel->Text;
        p.Description = b->Description;
        parts << p;
    }
    PartsListOptions options;
    options.Zusammen = SListDlg->Zusammen->isChecked();
    // Disabling the box leaves its check mark in place, so the mark alone does not tell.
    options.Beschreibung = SListDlg->Beschreibung->isChecked() && SListDlg->Beschreibung->isEnabled();
    options.DateiName = SListDlg->DateiName->isChecked();
    options.Schriftfeld = SListDlg->Schriftfeld->isChecked();
    // Built whole first, so an error leaves the previous list in the window.
    const QStringList lines = BuildPartsListLines(parts, options, PlanFileName, UserInfo);
    StList->SetLines(lines);
}

void TForm1::SB_SListClick()
{
    if (ShowModal(SListDlg) == mrCancel)
        return;
    BuildPartsList();
    ShowModal(StList);
}
