#include <QLineEdit>
#include <QPointer>

#include "EditorFixture.h"
#include "editor/Bt_dlg.h"
#include "symboleditor/B_edit.h"

namespace {

// A part's property dialog opened by a double-click on the schematic, the
// person's answers scripted: the part dialog's fields, the symbol editor,
// the question whether all marked parts take the data.
class PartProperties : public editortest::MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        answer = [this](const ModalRequest& r) {
            if (r.kind == ModalRequest::Form && r.dialog == BauteilDlg) {
                if (!designator.isNull())
                    BauteilDlg->E_Bezeichnung->setText(designator);
                BauteilDlg->E_Wert->setText(value);
                return ModalAnswer{dialogResult, {}};
            }
            if (r.kind == ModalRequest::Form && r.dialog == BEdit && onEditor)
                return ModalAnswer{onEditor(), {}};
            if (r.kind == ModalRequest::MessageBox)
                questions << r.text + " / " + r.caption;
            return ModalAnswer{toAll, {}};
        };
    }
    QString designator;
    QString value = "BC547";
    int dialogResult = mrOk;
    int toAll = IDNO;
    std::function<int()> onEditor;
    QStringList questions;
};

// Two of three parts marked, one double-clicked, a new template typed: with
// Ja both take the data and each its own number; with Nein only the one.
TEST_F(PartProperties, TheDataGoToAllMarkedPartsOnlyOnJa)
{
    for (int yes : {IDYES, IDNO}) {
        SCOPED_TRACE(yes == IDYES ? "Ja" : "Nein");
        const int y = yes == IDYES ? 100 : 300;
        TBauteil* a = addPart({100, y}, "R#", "1k", "R1");
        TBauteil* b = addPart({200, y}, "R#", "2k", "R2");
        TBauteil* c = addPart({300, y}, "R#", "3k", "R3");
        click(a, {4, 4});
        click(b, {4, 4}, Qt::ShiftModifier);
        ASSERT_TRUE(a->GetMarked() && b->GetMarked() && !c->GetMarked());
        designator = yes == IDYES ? "T#" : "D#";
        toAll = yes;
        questions.clear();
        mouse::doubleClick(a, {4, 4});
        EXPECT_EQ(questions, QStringList{"Sollen alle markierten Bauteile die Daten übernehmen? / Bauteildaten"});
        EXPECT_EQ(a->DesignatorLabel->Text, designator);
        EXPECT_EQ(a->ValueLabel->Text, "BC547");
        const QString first = designator.left(1) + "1";
        if (yes == IDYES) {
            EXPECT_EQ(b->DesignatorLabel->Text, "T#");
            EXPECT_EQ(b->ValueLabel->Text, "BC547");
            EXPECT_EQ((QStringList{a->DesignatorLabel->ShownText, b->DesignatorLabel->ShownText}),
                      (QStringList{"T1", "T2"}));
        } else {
            EXPECT_EQ(a->DesignatorLabel->ShownText, first);
            EXPECT_EQ(b->DesignatorLabel->Text, "R#");
            EXPECT_EQ(b->DesignatorLabel->ShownText, "R2");
            EXPECT_EQ(b->ValueLabel->Text, "2k");
        }
        // The unmarked part keeps everything.
        EXPECT_EQ(c->DesignatorLabel->ShownText, "R3");
        EXPECT_EQ(c->ValueLabel->Text, "3k");
        click(form->DrumoPaintBox, {600, 600});
    }
}

// A label placeholder dragged in the symbol editor moves the label on the
// schematic by as much; the drawing and the part stay where they are.
TEST_F(PartProperties, APlaceholderMovedInTheEditorMovesTheLabel)
{
    TBauteil* p = addPart({100, 100}, "R1", "1k");
    const QRect designator = p->DesignatorLabel->BoundsRect();
    const QRect valueLabel = p->ValueLabel->BoundsRect();
    dialogResult = mrEditor;
    value = "1k";
    QPoint moved;
    onEditor = [&] {
        BEdit->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(BEdit));
        TText* t = BEdit->Text1Label;
        const QPoint from = t->BoundsRect().topLeft();
        // Points of the preview, whichever place the placeholder has taken.
        auto at = [t](QPoint inPanel) { return inPanel - t->BoundsRect().topLeft(); };
        const QPoint grab = from + QPoint(2, 2);
        mouse::move(t, at(grab));
        mouse::press(t, at(grab));
        mouse::move(t, at(grab + QPoint(3, 1)));
        mouse::move(t, at(grab + QPoint(9, 5)));
        mouse::release(t, at(grab + QPoint(9, 5)));
        moved = t->BoundsRect().topLeft() - from;
        BEdit->hide();
        return mrOk;
    };
    mouse::doubleClick(p, {4, 4});
    // Snapped on the preview's grid: 6 and 2 from where it stood.
    EXPECT_EQ(moved, QPoint(6, 2));
    EXPECT_EQ(p->BoundsRect().topLeft(), QPoint(100, 100));
    EXPECT_EQ(p->DesignatorLabel->BoundsRect(), designator.translated(moved));
    EXPECT_EQ(p->ValueLabel->BoundsRect(), valueLabel);
    EXPECT_EQ(p->DesignatorOffset, (TSmallPoint{int16_t(-12 + 6), int16_t(-20 + 2)}));
}

} // namespace
