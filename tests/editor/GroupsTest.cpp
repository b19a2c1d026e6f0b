#include "EditorFixture.h"
#include "elements/ElementMessages.h"
#include "platform/Buttons.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "support/TextExtent.h"
#include "support/Mouse.h"

namespace {

using editortest::MainWindow;

// Starts each test with one element of each kind, all ungrouped and unmarked.
class Groups : public MainWindow {
protected:
    void SetUp() override
    {
        // Must come first, because the helpers below need the main window it creates.
        MainWindow::SetUp();
        a = addText("A", {100, 100});
        b = addLine({200, 100}, {240, 100});
        c = addDot({300, 300});
        p = addPart({400, 100});
    }
    void mark(std::initializer_list<TElement*> els)
    {
        for (TElement* e : els)
            e->SetMarked(true);
    }
    // Goes through the form's own handler, so the form drops its marks as a whole and not element
    // by element.
    void unmarkAll()
    {
        TMessage m;
        form->UMDeselectAll(m);
    }
    TText* a = nullptr;
    TLine* b = nullptr;
    TPunkt* c = nullptr;
    TBauteil* p = nullptr;
};

TEST_F(Groups, GroupingTakesTheLowestNumberNoElementUses)
{
    // Numbers 1 and 3 are taken, which leaves 2 as the lowest free one.
    a->Group = 1;
    c->Group = 3;
    mark({b, p});
    form->SB_Gruppieren->Click();
    EXPECT_EQ(b->Group, 2);
    EXPECT_EQ(p->Group, 2);
    EXPECT_EQ(p->DesignatorLabel->Group, 2); // marked with its part
    EXPECT_EQ(a->Group, 1);
    EXPECT_EQ(c->Group, 3);
    EXPECT_TRUE(b->GetMarked()); // the marks stay

    // The only members of group 1, grouped again: their own number counts as used.
    unmarkAll();
    // By now 1, 2 and 3 are in use, the 1 by this very element, so it gets 4 and not its old
    // number back.
    mark({a});
    form->Gruppieren1->trigger();
    EXPECT_EQ(a->Group, 4);
}

TEST_F(Groups, ElementsLeavingAGroupLeaveTheRestGrouped)
{
    a->Group = 1;
    b->Group = 1;
    mark({a});
    form->GroupMarked();
    EXPECT_EQ(a->Group, 2);
    EXPECT_EQ(b->Group, 1);
}

TEST_F(Groups, GroupingWithNothingMarkedChangesNothing)
{
    c->Group = 5;
    form->GroupMarked();
    // The group of the dot stays 5 and no other element receives a number.
    for (TElement* e : form->PlanElements())
        EXPECT_EQ(e->Group, e == c ? 5 : 0);
}

TEST_F(Groups, UngroupingUnmarksAndFreesOnlyTheMarked)
{
    a->Group = 2;
    b->Group = 2;
    // A third member that is not marked, to show that the number is cleared per element and not
    // for the whole group.
    c->Group = 2;
    mark({a, b});
    form->SB_GruppeAufloesen->Click();
    EXPECT_EQ(a->Group, 0);
    EXPECT_EQ(b->Group, 0);
    EXPECT_FALSE(a->GetMarked() || b->GetMarked());
    EXPECT_EQ(c->Group, 2);
    form->Gruppierungaufheben1->trigger(); // nothing marked now
    EXPECT_EQ(c->Group, 2);
}

TEST_F(Groups, PressingOneMemberMarksTheGroupAndShiftUnmarksIt)
{
    mark({a, c, p});
    form->GroupMarked();
    unmarkAll();
    click(c, {4, 4});
    EXPECT_TRUE(a->GetMarked() && c->GetMarked() && p->GetMarked() && p->ValueLabel->GetMarked());
    EXPECT_FALSE(b->GetMarked());
    // The extents cover the whole group.
    EXPECT_EQ(form->Extents.left(), 100);
    // The part was placed at 400 and its symbol is 12 wide, so the right edge is 412; the left
    // edge is that of the text at 100.
    EXPECT_EQ(form->Extents.right(), 412);
    // Pressed on a different member than before, since any of them has to stand for the group.
    click(a, {1, 1}, Qt::ShiftModifier);
    EXPECT_FALSE(a->GetMarked() || c->GetMarked() || p->GetMarked());
}

TEST_F(Groups, GroupMessagesTakeTheNumberAsItComes)
{
    c->Group = -2;
    // The message carries -2 as the 16-bit value 65534, which must match the signed group number
    // again on arrival.
    SendMessage(form.get(), UM_MARKGROUP, static_cast<uint16_t>(-2));
    EXPECT_TRUE(c->GetMarked());
    EXPECT_FALSE(a->GetMarked());
    SendMessage(form.get(), UM_UNMARKGROUP, static_cast<uint16_t>(-2));
    EXPECT_FALSE(c->GetMarked());
}

// ------------------------------------------------------------ numbering

class AutoNumbering : public MainWindow {
protected:
    // The visible designators in the order of the part list, which is also the order in which they
    // are numbered.
    QStringList shown() const
    {
        QStringList s;
        for (int i = 0; i < form->BauteilList.Count(); ++i) {
            TText* d = form->BauteilList.Items(i)->DesignatorLabel;
            s << d->ShownString();
        }
        return s;
    }
    // Read at the moment of each request, so a test can change the reply between two commands.
    int yes = IDYES;
};

TEST_F(AutoNumbering, RenumberingAsksThenNumbersEveryTemplateFromOne)
{
    answer = [this](const ModalRequest&) { return ModalAnswer{yes, {}}; };
    addPart({100, 100}, "R#", "1k", "R5");
    addPart({100, 200}, "R#", "1k", "R1");
    addPart({100, 300}, "r#", "1k", "r9");
    addPart({100, 400}, "R#", "1k", "R5");
    addPart({100, 500}, "#", "x", "7");
    addPart({100, 600}, "R", "1k");

    // First the refusal: all texts must stay, including the duplicate R5.
    yes = IDNO;
    form->SB_AutoNum->Click();
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog()[0].text, "Sollen alle Bauteile neu durchnummeriert werden?");
    EXPECT_EQ(ModalLog()[0].caption, "Bauteile neu nummerieren");
    EXPECT_EQ(ModalLog()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown(), (QStringList{"R5", "R1", "r9", "R5", "7", "R"}));

    yes = IDYES;
    form->Neunumerierung1->trigger();
    // Each template counts for itself and case matters: the three "R#" parts get 1 to 3, "r#" and
    // "#" each start at 1. "R" holds no "#" and is left alone.
    EXPECT_EQ(shown(), (QStringList{"R1", "R2", "r1", "R3", "1", "R"}));
    // The label takes the size of its new text.
    TText* d = form->BauteilList.Items(0)->DesignatorLabel;
    EXPECT_EQ(d->BoundsRect().size(), ScreenTextExtent("ARIAL", 7, "R1"));
}

// R1, R3, R4; R3 deleted; renumbered: the screen shows R2 where R4 stood,
// though the label keeps its size.
TEST_F(AutoNumbering, RenumberedLabelsShowTheirNewNumbersAtOnce)
{
    answer = [](const ModalRequest&) { return ModalAnswer{IDYES, {}}; };
    addPart({100, 100}, "R#", "1k", "R1");
    TBauteil* r3 = addPart({100, 160}, "R#", "1k", "R3");
    TBauteil* r4 = addPart({100, 220}, "R#", "1k", "R4");
    QPointer<TText> label = r4->DesignatorLabel.data();
    const QRect before = label->BoundsRect();
    ASSERT_EQ(onScreen(before), grabSurface(before));
    click(r3, {4, 4});
    QTest::keyClick(form.get(), Qt::Key_Delete);
    ASSERT_EQ(form->BauteilList.Count(), 2);
    mouse::click(form->SB_AutoNum, form->SB_AutoNum->rect().center());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->ShownText, "R2");
    EXPECT_EQ(label->BoundsRect(), before);
    EXPECT_EQ(onScreen(before), grabSurface(before));
}

TEST_F(AutoNumbering, APlaceholderGetsTheNextNumberOfItsTemplate)
{
    addPart({100, 100}, "IC#", "74", "IC12");
    TBauteil* changed = addPart({100, 200}, "IC#", "74", "@###");
    // Has the same template and a higher number, but stands in no list, so its 40 must not count:
    // the next after IC12 is IC13.
    TBauteil* library = makePart({0, 0}, "IC#", "74"); // not on the schematic
    library->DesignatorLabel->SetShownText("IC40");
    SendMessage(form.get(), UM_NUMBERPLACEHOLDERS);
    EXPECT_EQ(changed->DesignatorLabel->ShownText, "IC13");
    delete library;
}

TEST_F(AutoNumbering, AShownTextThatIsNoNumberStopsThePlaceholder)
{
    addPart({100, 100}, "R#", "1k", "Rx"); // as a file may bring it
    TBauteil* changed = addPart({100, 200}, "R#", "1k", "@###");
    // After the "R" of the template the rest, "x", cannot be converted to a number, so the search
    // for the highest one throws.
    EXPECT_THROW(SendMessage(form.get(), UM_NUMBERPLACEHOLDERS), EConvertError);
    // The placeholder was already cleared when the error came, so the label shows nothing and not
    // "@###".
    EXPECT_EQ(changed->DesignatorLabel->ShownText, "");
    // Renumbering never meets it: old numbers go first.
    answer = [](const ModalRequest&) { return ModalAnswer{IDYES, {}}; };
    form->SB_AutoNumClick();
    EXPECT_EQ(shown(), (QStringList{"R1", "R2"}));
}

TEST_F(AutoNumbering, NextDesignatorCountsOnlyTheSchematicsParts)
{
    addPart({100, 100}, "R#", "1k", "R1");
    addPart({100, 200}, "R#", "1k", "R5");
    addPart({100, 300}, "R#", "1k", "R");
    // The highest number in use is 5, which gives R6; the part showing a bare "R" has no digits
    // and does not disturb the count. No part uses "C#", so that one starts at 1.
    EXPECT_EQ(form->NextDesignator("R#"), "R6");
    EXPECT_EQ(form->NextDesignator("C#"), "C1");
}

} // namespace
