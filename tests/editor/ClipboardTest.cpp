/*
 * Checks how marked parts, labels and lines are copied, cut, deleted and pasted in the main form.
 * The tests put elements into the form's lists, mark some of them and call the toolbar handlers
 * directly, then compare the plan's lists with the form's Clip lists. The clipboard state lives in
 * the form, which is created anew for each test, so no test sees what another one copied.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"

namespace {

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every modal question is answered with No, so none can hold up the run.
        SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDNO, {}}; });
        form = CreateForms({});
    }
    void TearDown() override
    {
        // The form goes before the answerer, so a question asked while it closes still gets its
        // answer.
        FreeForms(form);
        SetModalAnswerer(nullptr);
    }

    // Builds a part as the plan holds it: the part in BauteilList and both labels in TextList, so
    // one part counts as one and two. The text is the designator's pattern, such as "R#", and
    // shown is what it displays at the moment, such as "R1".
    TBauteil* addPart(int x, int y, const QString& text, const QString& shown, int group = 0)
    {
        TBitmap symbol(20, 12, true);
        for (int i = 0; i < 20; ++i)
            symbol.SetPixel(i, 11, clBlack);
        for (int j = 0; j < 12; ++j)
            symbol.SetPixel(19, j, clBlack);
        auto* b = new TBauteil(form);
        b->SetParent(form->ZeichenEbene);
        b->DesignatorLabel->SetParent(form->ZeichenEbene);
        b->ValueLabel->SetParent(form->ZeichenEbene);
        b->Symbol = b->MakeSymbolHandle(symbol);
        b->SetBounds(x, y, 20, 12);
        b->DesignatorLabel->SetText(text);
        b->DesignatorLabel->SetShownText(shown);
        b->ValueLabel->SetText("10k");
        b->MoveTo({x, y});
        b->Group = int16_t(group);
        b->PopupMenu = form->BauteilPopup;
        form->BauteilList.Add(b);
        form->TextList.Add(b->DesignatorLabel);
        form->TextList.Add(b->ValueLabel);
        return b;
    }

    // Gives nullptr for an unknown name, and the tests use the result unchecked.
    QAction* popupItem(const char* name)
    {
        for (QAction* a : form->PlanPopup->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

    TForm1* form = nullptr;
};

TEST_F(Clipboard, CopyWithNothingMarkedEmptiesIt)
{
    addPart(100, 100, "R#", "R1")->SetMarked(true);
    form->SB_CopyClick();
    EXPECT_EQ(form->ClipBauteilList.Count(), 1);
    EXPECT_EQ(form->ClipTextList.Count(), 2);
    // The menu items get their enabled state when the popup opens, so this must run again after
    // each change before they are read.
    form->PlanPopupPopup();
    EXPECT_TRUE(popupItem("Einfuegen")->isEnabled());
    EXPECT_TRUE(popupItem("Kopieren")->isEnabled());
    TMessage m;
    form->UMDeselectAll(m);
    // Copying with nothing marked does not keep the earlier content: both Clip lists are empty and
    // pasting is disabled.
    form->SB_CopyClick();
    EXPECT_EQ(form->ClipBauteilList.Count() + form->ClipTextList.Count(), 0);
    form->PlanPopupPopup();
    EXPECT_FALSE(popupItem("Einfuegen")->isEnabled());
    EXPECT_FALSE(popupItem("Loeschen")->isEnabled());
    EXPECT_EQ(form->Statusline->text(), "Fertig.");
}

TEST_F(Clipboard, LabelsTravelOnlyWithTheirPart)
{
    TBauteil* b = addPart(100, 100, "R#", "R1");
    b->ValueLabel->SetMarked(true); // marked on its own
    form->SB_CopyClick();
    EXPECT_EQ(form->ClipTextList.Count(), 0);
    // Deleting removes no label that is marked without its part. It only takes the mark away.
    form->SB_DelClick();
    EXPECT_EQ(form->TextList.Count(), 2);
    EXPECT_FALSE(b->ValueLabel->GetMarked());

    // Marking the part is enough: cutting takes both labels out of the plan along with it.
    b->SetMarked(true);
    form->SB_CutClick();
    EXPECT_EQ(form->BauteilList.Count(), 0);
    EXPECT_EQ(form->TextList.Count(), 0);
    EXPECT_EQ(form->ClipBauteilList.Count(), 1);
}

// Each paste lies eight pixels further right and down than the one before, counted from the copied
// place: the part goes from (300, 100) to (308, 108) and (316, 116), the line's start from (40,
// 200) to (48, 208) and (56, 216). The designators continue after the highest number in use, R3,
// with R4 and R5.
TEST_F(Clipboard, PastesMoveByEightAndNumberOn)
{
    addPart(100, 100, "R#", "R1");
    addPart(200, 100, "R#", "R2");
    TBauteil* third = addPart(300, 100, "R#", "R3");
    third->SetMarked(true);
    TLine* l = form->NewLine({40, 200}, {100, 200});
    form->LineList.Add(l);
    l->SetMarked(true);
    form->SB_CopyClick();

    form->SB_InsertClick();
    ASSERT_EQ(form->BauteilList.Count(), 4);
    // Pasted parts are appended, so index 3 is the first one after the three originals.
    TBauteil* p1 = form->BauteilList.Items(3);
    EXPECT_EQ(p1->DesignatorLabel->ShownText, "R4");
    EXPECT_EQ(QPoint(p1->Left(), p1->Top()), QPoint(308, 108));
    EXPECT_FALSE(third->GetMarked()); // only the pasted elements are marked
    EXPECT_TRUE(p1->GetMarked());
    TLine* l1 = form->LineList.Items(1);
    EXPECT_EQ(l1->StartPoint, (TSmallPoint{48, 208}));
    // A part and a line form one new group.
    EXPECT_GT(p1->Group, 0);
    EXPECT_EQ(l1->Group, p1->Group);

    form->SB_InsertClick();
    TBauteil* p2 = form->BauteilList.Items(4);
    EXPECT_EQ(p2->DesignatorLabel->ShownText, "R5");
    EXPECT_EQ(QPoint(p2->Left(), p2->Top()), QPoint(316, 116));
    EXPECT_EQ(form->LineList.Items(2)->StartPoint, (TSmallPoint{56, 216}));
    // The second paste forms a group of its own and does not join the first.
    EXPECT_NE(p2->Group, p1->Group);
}

// Only one element is pasted here, so no new group is formed and the copy carries the original's
// number 7.
TEST_F(Clipboard, ASinglePartKeepsItsGroup)
{
    TBauteil* b = addPart(100, 100, "C#", "C1", 7);
    b->SetMarked(true);
    form->SB_CopyClick();
    form->SB_InsertClick();
    ASSERT_EQ(form->BauteilList.Count(), 2);
    EXPECT_EQ(form->BauteilList.Items(1)->Group, 7);
    EXPECT_FALSE(form->BauteilList.Items(1)->IsLibraryItem);
}

} // namespace
