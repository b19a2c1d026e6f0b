/*
 * Pins down how part designators get their numbers from templates such as R#, where the number
 * takes the place of the #. A lookup scans a whole list for the next number, a counter has to give
 * the same results while new parts are added to it, and renumbering starts again from 1 and
 * ignores the old numbers. The last test covers the choice of a free group number.
 */
#include <gtest/gtest.h>

#include "editor/Numbering.h"
#include "platform/Exceptions.h"

namespace {

TEST(Numbering, NextDesignatorFollowsTheHighestShownNumberOfTheExactTemplate)
{
    struct Case {
        const char* name;
        QString tmpl;
        QList<TDesignator> parts;
        QString next;
    } cases[] = {
        {"gaps stay", "R#", {{"R#", "R1"}, {"R#", "R5"}}, "R6"},
        {"repeats count once", "R#", {{"R#", "R3"}, {"R#", "R3"}}, "R4"},
        {"none yet", "R#", {}, "R1"},
        {"case matters", "R#", {{"r#", "r7"}, {"R#", "R2"}}, "R3"},
        {"other templates and plain designators", "C#", {{"R#", "R9"}, {"C9", "C9"}, {"C#", "C2"}}, "C3"},
        {"longer prefix", "IC#", {{"IC#", "IC12"}}, "IC13"},
        {"the bare template", "#", {{"#", "1"}, {"#", "2"}}, "3"},
        {"no number after the prefix", "R#", {{"R#", "R"}, {"R#", ""}}, "R1"},
        {"a placeholder being numbered", "R#", {{"R#", ""}, {"R#", "R2"}}, "R3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDesignatorOf(c.tmpl, c.parts), c.next) << c.name;
}

TEST(Numbering, AShownTextThatIsNoNumberStopsTheNumbering)
{
    EXPECT_THROW(NextDesignatorOf("R#", {{"R#", "R1"}, {"R#", "Rx"}}), EConvertError);
    // Other templates are not read.
    EXPECT_EQ(NextDesignatorOf("C#", {{"R#", "Rx"}}), "C1");
}

TEST(Numbering, ACounterNumbersARowOfNewPartsAsRepeatedLookupsWould)
{
    // R# stands at 9 here, not at the count of its parts, so the counter's first R# is R10 and,
    // once that is added, the next is R11. C# goes on with C2, and D#, absent from the plan,
    // starts at D1.
    const QList<TDesignator> plan = {{"R#", "R4"}, {"C#", "C1"}, {"R#", "R9"}, {"L1", "L1"}};
    TDesignatorCounter counter(plan);
    QList<TDesignator> grown = plan;
    // New parts of several templates, one whose number is cut by the label's length.
    const QString longTemplate = QString(29, 'A') + "#";
    for (const QString& t : {QString("R#"), QString("C#"), QString("R#"), QString("D#"), longTemplate,
                             longTemplate, QString("D#")}) {
        const QString expected = NextDesignatorOf(t, grown).left(30);
        const QString got = counter.Next(t).left(30);
        EXPECT_EQ(got, expected) << t.toStdString();
        counter.Add({t, got});
        grown << TDesignator{t, got};
    }
    // A bad number stops it for its template each time it is asked, as the lookup does.
    TDesignatorCounter bad(QList<TDesignator>{{"R#", "Rx"}});
    EXPECT_THROW(bad.Next("R#"), EConvertError);
    EXPECT_THROW(bad.Next("R#"), EConvertError);
    EXPECT_EQ(bad.Next("C#"), "C1");
}

TEST(Numbering, RenumberingCountsFromOneInListOrderPerTemplate)
{
    // The R# parts become R1, R2, R3 and R4 although other templates stand between them; r# counts
    // apart from R#, and the plain R keeps its text.
    const QList<TDesignator> parts = {{"R#", "R5"}, {"R#", "R1"}, {"r#", "r4"}, {"R#", "R5"},
                                      {"R", "R"},   {"#", "9"},   {"#", "x"},  {"R#", "Rx"}};
    // Old numbers, good or bad, are gone before any is sought.
    EXPECT_EQ(RenumberedShownTexts(parts), (QList<QString>{"R1", "R2", "r1", "R3", "R", "1", "2", "R4"}));
}

TEST(Numbering, RenumberingKeepsANumberWithinTheLabelsLength)
{
    // A template of 30 characters: the shown text is cut like the label cuts it.
    const QString tmpl = QString(29, 'A') + "#";
    QList<TDesignator> parts;
    // Twelve parts take the count to two digits: number 10 would make 31 characters, so its last
    // digit is cut and the size stays 30.
    for (int i = 0; i < 12; ++i)
        parts << TDesignator{tmpl, {}};
    const QList<QString> shown = RenumberedShownTexts(parts);
    for (const QString& s : shown)
        EXPECT_EQ(s.size(), 30);
    EXPECT_EQ(shown[0], QString(29, 'A') + "1");
}

TEST(Numbering, FreeGroupNumberIsTheLowestUnusedFromOne)
{
    EXPECT_EQ(FreeGroupNumber({}), 1);
    EXPECT_EQ(FreeGroupNumber({0, 0}), 1);
    EXPECT_EQ(FreeGroupNumber({1, 3, 0}), 2);
    // 1 to 3 are taken, 1 even twice, which leaves 4. Zero and negative entries occupy no number.
    EXPECT_EQ(FreeGroupNumber({2, 1, 1, 3}), 4);
    EXPECT_EQ(FreeGroupNumber({-1, 5}), 1);
}

} // namespace
