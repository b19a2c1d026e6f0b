/*
 * Checks the parts list in two layers. The first group passes PartsListPart records to plain
 * functions and compares the returned lines whole, which fixes wording, order, merging and length
 * limits. The second builds the real forms, adds parts to the plan and runs SB_SListClick, while a
 * modal answerer plays the user at the options dialog and the list window. What the window would
 * show is copied at the moment it is requested, so the command runs from start to end without
 * anyone at the screen.
 */
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Bauteil.h"
#include "output/PartsList.h"
#include "output/SL_Dlg.h"
#include "output/SList.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

namespace {

// A text such as "R#" marks a numbered designator, whose shown form is "R1"; a text without "#" is
// a fixed designator and is its own family.
PartsListPart part(const QString& text, const QString& shown, const QString& value = {}, const QString& desc = {})
{
    return {text, shown, value, desc};
}

QStringList build(const QVector<PartsListPart>& parts, PartsListOptions o = {}, const QString& file = {},
                  const TSchriftfeld& info = {})
{
    return BuildPartsListLines(parts, o, file, info);
}

// D1 stands between the two resistors, so output in plain plan order would fail the tests. Both
// resistors have the same value, so the merging test can use the list too.
const QVector<PartsListPart> kRrd = {part("R#", "R1", "10k"), part("D#", "D1", "1N4148"), part("R#", "R2", "10k")};

TEST(PartsListLines, LineHoldsDesignatorValueAndChosenDescription)
{
    // Value and description are each optional. The "= " appears only with a value, and the
    // description follows after a tab whether there is a value or not.
    struct Case {
        PartsListPart p;
        bool desc;
        QString line;
    } cases[] = {
        {part("R#", "R1", "10k"), false, "R1\t= 10k"},
        {part("T#", "T3"), false, "T3"},
        {part("D#", "D2", "1N4148", "Schaltdiode"), true, "D2\t= 1N4148\tSchaltdiode"},
        {part("D#", "D2", "1N4148", "Schaltdiode"), false, "D2\t= 1N4148"},
        {part("T#", "T3", "", "Transistor"), true, "T3\tTransistor"},
        // A fixed designator is listed as written, whatever ShownText says.
        {part("X1", "X9", "BNC"), false, "X1\t= BNC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartsListLine(c.p, c.desc), c.line) << c.line.toStdString();
    // The designator, tab and "= " take 5 characters, so the full line would have 305; it is held
    // to 255.
    EXPECT_EQ(PartsListLine(part("R#", "R1", QString(300, 'v')), false).size(), 255);
}

TEST(PartsListLines, FamiliesByCountThenNumbersAscending)
{
    // R has two parts and D one, so R leads. An empty line follows each family, the last one
    // included.
    EXPECT_EQ(build(kRrd), QStringList({"Stückliste", "", "R1\t= 10k", "R2\t= 10k", "", "D1\t= 1N4148", ""}));

    // Equal counts keep the order the exchange sort leaves: A, B, C with
    // counts 1, 1, 2 end as C, B, A.
    const QVector<PartsListPart> abc = {part("A#", "A1"), part("B#", "B1"), part("C#", "C1"), part("C#", "C2")};
    // Swapping A with C brings the larger count to the front and leaves B in the middle. A stable
    // sort would give C, A, B and change the printed order.
    EXPECT_EQ(build(abc), QStringList({"Stückliste", "", "C1", "C2", "", "B1", "", "A1", ""}));

    // Plan order R3, R1, R2 is listed by number; a repeated number once (the
    // first in plan order); numbers of 10000 and more never; an unnumbered
    // part of the family once, ahead of the numbered ones.
    const QVector<PartsListPart> r = {part("R#", "R3", "a"),     part("R#", "R1", "b"),     part("R#", "R2", "c"),
                                      part("R#", "R5", "first"), part("R#", "R5", "second"), part("R#", "R10000", "x"),
                                      part("R#", "R", "none"),   part("R#", "R", "none2")};
    // Eight parts give five lines: the second R5, the second bare R and R10000 drop out.
    EXPECT_EQ(build(r), QStringList({"Stückliste", "", "R\t= none", "R1\t= b", "R2\t= c", "R3\t= a", "R5\t= first", ""}));

    // Fixed designators: two X1 give one line, X1 and X2 two families.
    EXPECT_EQ(build({part("X1", "", "a"), part("X1", "", "b")}), QStringList({"Stückliste", "", "X1\t= a", ""}));
    // One part each is a tie, so the two families stay in plan order.
    EXPECT_EQ(build({part("X1", ""), part("X2", "")}), QStringList({"Stückliste", "", "X1", "", "X2", ""}));
}

TEST(PartsListLines, HeadingWithFileNameAndTitleBlock)
{
    PartsListOptions o;
    o.DateiName = true;
    // Without a file name the brackets stay, with the two blanks that would surround it.
    EXPECT_EQ(build({}, o), QStringList({"Stückliste   (  )", ""}));
    EXPECT_EQ(build({}, o, "/plans/AMP.DRU"), QStringList({"Stückliste   ( /plans/AMP.DRU )", ""}));
    // The limit of 255 applies to the whole heading, not to the file name alone.
    EXPECT_EQ(build({}, o, QString(300, 'p')).first().size(), 255);

    o.Schriftfeld = true;
    // The empty third line is kept as two tabs, while the final line break adds no further line.
    TSchriftfeld info{"Max Müller", "01.02.03", "04.05.06", "Zeile 1\r\nZeile 2\r\n\r\nZeile 4\r\n"};
    EXPECT_EQ(build({part("R#", "R1")}, o, "A.DRU", info),
              QStringList({"Stückliste   ( A.DRU )", "", "Erstellt von:\tMax Müller", "Erstellt am:\t01.02.03",
                           "geändert:   \t04.05.06", "\t\tZeile 1", "\t\tZeile 2", "\t\t", "\t\tZeile 4", "", "R1",
                           ""}));
}

TEST(PartsListLines, MergingJoinsEqualValuesOfOneFamily)
{
    PartsListOptions o;
    o.Zusammen = true;
    EXPECT_EQ(build(kRrd, o), QStringList({"Stückliste", "", "R1,R2\t= 10k", "", "D1\t= 1N4148", ""}));

    // R1 and R7 merge around R3; another family with the same value and
    // lines without a value stay apart.
    const QVector<PartsListPart> parts = {part("R#", "R7", "10k"), part("R#", "R3", "1k"), part("R#", "R1", "10k"),
                                          part("C#", "C1", "10k"), part("T#", "T1"),       part("T#", "T2"),
                                          part("T#", "T3")};
    // R and T have three parts each and C has one, so C comes last although it stands before T in
    // the plan. T1 to T3 have no value and therefore keep a line each.
    EXPECT_EQ(build(parts, o),
              QStringList({"Stückliste", "", "R1,R7\t= 10k", "R3\t= 1k", "", "T1", "T2", "T3", "", "C1\t= 10k", ""}));

    // A line of one character becomes an empty line only when merging.
    const QVector<PartsListPart> single = {part("#", "1"), part("#", "2")};
    EXPECT_EQ(build(single), QStringList({"Stückliste", "", "1", "2", ""}));
    // The two lines are emptied, not removed: the list has five entries with and without merging.
    EXPECT_EQ(build(single, o), QStringList({"Stückliste", "", "", "", ""}));
}

TEST(PartsListLines, NumberThatIsNoIntegerRaisesTheConversionError)
{
    // "x" remains where the number should be. The error leaves the whole build instead of skipping
    // the one part.
    EXPECT_THROW(build({part("R#", "R1"), part("R#", "Rx")}), EConvertError);
}

TEST(PartsListLines, MoreThanAHundredFamiliesAreAllListed)
{
    QVector<PartsListPart> parts;
    for (int i = 0; i < 150; ++i)
        parts << part(QString("X%1").arg(i), "");
    // Two heading lines come first, then a designator and an empty line for each family. X149 is
    // therefore at index 2 + 298 = 300 of 302 lines.
    const QStringList lines = build(parts);
    EXPECT_EQ(lines.size(), 2 + 2 * 150);
    EXPECT_EQ(lines[2 + 2 * 149], "X149");
}

class PartsListCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // From here on a modal request ends in answer() and does not wait for a user.
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        form.reset(CreateForms({}));
        // All four options start off, so a test states only those it turns on.
        SListDlg->Zusammen->setChecked(false);
        SListDlg->Beschreibung->setChecked(false);
        SListDlg->DateiName->setChecked(false);
        SListDlg->Schriftfeld->setChecked(false);
    }
    void TearDown() override
    {
        // release() gives up ownership first, so the unique_ptr does not delete the form a second
        // time. The answerer captures this fixture and must not outlive it.
        FreeForms(form.release());
        SetModalAnswerer(nullptr);
    }

    TBauteil* addPart(const QString& text, const QString& shown, const QString& value, const QString& desc = {})
    {
        auto* b = new TBauteil(form.get());
        b->SetParent(form->ZeichenEbene);
        b->DesignatorLabel->SetText(text);
        b->DesignatorLabel->SetShownText(shown);
        b->ValueLabel->SetText(value);
        b->Description = desc;
        form->BauteilList.Add(b);
        return b;
    }

    // The list window is never really opened: its lines are copied when it is requested, and the
    // answer closes it. shownLines keeps its old content when no such request comes.
    ModalAnswer answer(const ModalRequest& r)
    {
        if (r.kind == ModalRequest::Form && r.text == "SListDlg")
            return {optionsResult, {}};
        if (r.kind == ModalRequest::Form && r.text == "StList")
            shownLines = StList->Lines();
        return {IDCANCEL, {}};
    }
    int formsShown(const QString& name) const
    {
        int n = 0;
        for (const ModalRequest& r : ModalLog())
            n += r.kind == ModalRequest::Form && r.text == name;
        return n;
    }

    std::unique_ptr<TForm1> form;
    // The button that ends the options dialog; mrCancel stops the command before a list is built.
    int optionsResult = mrOk;
    QStringList shownLines;
};

TEST_F(PartsListCommand, OptionsThenListThenWindow)
{
    addPart("R#", "R1", "10k", "Widerstand");
    addPart("R#", "R2", "10k", "Widerstand");
    // A marker that must survive the cancelled options dialog.
    StList->SetLines({"alt"});

    optionsResult = mrCancel;
    form->SB_SListClick();
    EXPECT_EQ(formsShown("StList"), 0);
    EXPECT_EQ(StList->Lines(), QStringList({"alt"}));

    optionsResult = mrOk;
    SListDlg->Beschreibung->setChecked(true);
    form->SB_SListClick();
    EXPECT_EQ(shownLines, QStringList({"Stückliste", "", "R1\t= 10k\tWiderstand", "R2\t= 10k\tWiderstand", ""}));

    // Merging disables the description box, which then adds nothing.
    SListDlg->Zusammen->setChecked(true);
    EXPECT_FALSE(SListDlg->Beschreibung->isEnabled());
    form->SB_SListClick();
    // The description box has not been unchecked here, so the missing "Widerstand" comes from
    // merging alone.
    EXPECT_EQ(shownLines, QStringList({"Stückliste", "", "R1,R2\t= 10k", ""}));
    SListDlg->Zusammen->setChecked(false);
    EXPECT_TRUE(SListDlg->Beschreibung->isEnabled());
}

TEST_F(PartsListCommand, BadNumberKeepsThePreviousListAndShowsNoWindow)
{
    addPart("R#", "R1", "10k");
    form->SB_SListClick();
    const QStringList before = StList->Lines();
    addPart("R#", "R?", "1k");
    EXPECT_THROW(form->SB_SListClick(), EConvertError);
    EXPECT_EQ(StList->Lines(), before);
    // The one window counted belongs to the first, successful click.
    EXPECT_EQ(formsShown("StList"), 1);
}

TEST_F(PartsListCommand, OptionsDialogStartsUncheckedAndEnabled)
{
    // A new dialog is needed because SetUp has already cleared the boxes of SListDlg, which would
    // hide wrong defaults.
    std::unique_ptr<TSListDlg> fresh(new TSListDlg);
    for (QCheckBox* c : {fresh->Zusammen, fresh->Beschreibung, fresh->DateiName, fresh->Schriftfeld}) {
        EXPECT_FALSE(c->isChecked());
        EXPECT_TRUE(c->isEnabled());
    }
    fresh->Zusammen->click();
    EXPECT_FALSE(fresh->Beschreibung->isEnabled());
}

} // namespace
