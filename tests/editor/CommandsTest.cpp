/*
 * Runs the main form's commands on marked parts, lines and texts, and the round trip of a part's
 * symbol through the pixel editor. The tests add elements to a shown form and trigger commands by
 * handler calls, button clicks or simulated double clicks. Dialogs never wait for a user: the
 * modal answerer logs each request's text in asked and replies with onForm for forms or boxAnswer
 * for message boxes. Both must be set before the command that opens the dialog.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/Bt_dlg.h"
#include "editor/Drumo.h"
#include "support/Mouse.h"
#include "editor/LineDlg.h"
#include "editor/Program.h"
#include "editor/Text_Dlg.h"
#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "elements/Line.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "symboleditor/B_edit.h"

namespace {

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // onForm plays the user: it fills in the open dialog and returns its result. A form
        // without onForm gets boxAnswer like a message box.
        SetModalAnswerer([this](const ModalRequest& r) {
            asked << r.text;
            if (r.kind == ModalRequest::Form && onForm)
                return ModalAnswer{onForm(r.dialog), {}};
            return ModalAnswer{boxAnswer, {}};
        });
        form = CreateForms({});
        form->resize(900, 700);
        form->show();
        // The simulated mouse needs a window that is really on the screen, so the test stops here
        // if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        FreeForms(form);
        SetModalAnswerer(nullptr);
    }

    // Adds a part with both labels to the form's lists, unmarked and in no group set here. Each
    // call gives the same texts, so tests tell parts apart by the returned pointer.
    TBauteil* addPart(int x, int y, int w = 20, int h = 12)
    {
        TBitmap symbol(w, h, true);
        // A frame: trimming keeps its whole size.
        for (int i = 0; i < w; ++i) {
            symbol.SetPixel(i, 0, clBlack);
            symbol.SetPixel(i, h - 1, clBlack);
        }
        for (int j = 0; j < h; ++j) {
            symbol.SetPixel(0, j, clBlack);
            symbol.SetPixel(w - 1, j, clBlack);
        }
        auto* b = new TBauteil(form);
        b->SetParent(form->ZeichenEbene);
        b->DesignatorLabel->SetParent(form->ZeichenEbene);
        b->ValueLabel->SetParent(form->ZeichenEbene);
        b->Symbol = b->MakeSymbolHandle(symbol);
        b->SetBounds(x, y, w, h);
        b->DesignatorLabel->SetText("R1");
        b->ValueLabel->SetText("10k");
        b->MoveTo({x, y});
        form->BauteilList.Add(b);
        form->TextList.Add(b->DesignatorLabel);
        form->TextList.Add(b->ValueLabel);
        return b;
    }

    TLine* addLine(int y)
    {
        TLine* l = form->NewLine({40, y}, {100, y});
        form->LineList.Add(l);
        return l;
    }

    TForm1* form = nullptr;
    QStringList asked;
    int boxAnswer = IDNO;
    std::function<int(QDialog*)> onForm;
};

TEST_F(Commands, ToolbarSymbolCommandsNeedExactlyOneMarkedPart)
{
    TBauteil* a = addPart(100, 100);
    TBauteil* b = addPart(200, 100);
    a->SetMarked(true);
    b->SetMarked(true);
    // With two marked parts the toolbar command does nothing, so the size stays 20 x 12.
    form->RotierenClick();
    EXPECT_EQ(a->BoundsRect().size(), QSize(20, 12));
    // The popup acts on the part that popped it, whatever else is marked.
    a->EditTarget = true;
    form->BauteilPopupClick(2);
    EXPECT_EQ(a->Height(), 20); // turned: the old width is the new height
    EXPECT_FALSE(a->EditTarget);
    b->SetMarked(false);
    addLine(300)->SetMarked(true); // marked lines don't count
    form->RotierenClick();
    EXPECT_EQ(a->Height(), 13);
}

// The black pixels of a part's symbol.
QList<QPoint> inkOf(const TBauteil* b)
{
    // Rows are the outer loop, so the points come ordered by y and then by x. Expected lists must
    // have the same order.
    QList<QPoint> ink;
    for (int y = 0; y < b->Symbol->Height(); ++y)
        for (int x = 0; x < b->Symbol->Width(); ++x)
            if (b->Symbol->Pixel(x, y) == clBlack)
                ink << QPoint(x, y);
    return ink;
}

// The mirror buttons mirror the one marked part about the axis they name,
// each on its own, and keep its size; two marked parts stay as they are.
TEST_F(Commands, ToolbarMirrorsTheOneMarkedPart)
{
    TBauteil* a = addPart(100, 100, 5, 3);
    TBauteil* b = addPart(200, 100, 5, 3);
    // The two points lie off both middle axes and are not each other's mirror image, so every
    // mirroring gives a different picture.
    TBitmap s(5, 3, true);
    s.SetPixel(1, 0, clBlack);
    s.SetPixel(0, 1, clBlack);
    for (TBauteil* p : {a, b})
        p->Symbol = p->MakeSymbolHandle(s);
    a->SetMarked(true);
    form->SB_VSpiegeln->Click();
    // The row y becomes 2 - y: (1, 0) goes to (1, 2), while (0, 1) lies on the middle row and
    // stays.
    EXPECT_EQ(inkOf(a), (QList<QPoint>{{0, 1}, {1, 2}}));
    // The second click undoes the first, so the horizontal mirroring starts from the original
    // picture.
    form->SB_VSpiegeln->Click();
    form->SB_HSpiegeln->Click();
    // The column x becomes 4 - x: (1, 0) goes to (3, 0) and (0, 1) to (4, 1).
    EXPECT_EQ(inkOf(a), (QList<QPoint>{{3, 0}, {4, 1}}));
    EXPECT_EQ(a->BoundsRect(), QRect(100, 100, 5, 3));
    EXPECT_EQ(inkOf(b), (QList<QPoint>{{1, 0}, {0, 1}}));
    b->SetMarked(true);
    form->SB_HSpiegeln->Click();
    form->SB_VSpiegeln->Click();
    EXPECT_EQ(inkOf(a), (QList<QPoint>{{3, 0}, {4, 1}}));
    EXPECT_EQ(inkOf(b), (QList<QPoint>{{1, 0}, {0, 1}}));
}

// 320 x 250 needs 10,000 bytes; turned, 250 x 320 would need 10,240, which
// no file and no copy could hold: the turn is refused in German and the
// part keeps its symbol. A symbol that fits turns as before.
TEST_F(Commands, NoTurnMakesASymbolBeyondTheBitsBuffer)
{
    // Rows take an even number of bytes. 320 pixels need 40 bytes, times 250 rows gives 10,000;
    // turned, 250 pixels need 32 bytes, times 320 rows gives 10,240.
    TBauteil* b = addPart(100, 100, 320, 250);
    b->SetMarked(true);
    const HBITMAP before = b->Symbol;
    // Both ways to the turn, the toolbar and the part's popup, must refuse alike.
    for (const std::function<void()>& turn : std::vector<std::function<void()>>{
             [&] { form->RotierenClick(); },
             [&] {
                 b->EditTarget = true;
                 form->BauteilPopupClick(2);
             }}) {
        asked.clear();
        // RunGuarded turns the refusal into a message box, which the answerer logs as the one
        // entry in asked.
        RunGuarded(turn);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "Das Symbol bräuchte danach 10.240 Byte, mehr als die 10.000 Byte, die sich "
                            "speichern lassen. Das Bauteil behält sein Symbol.");
        // The same handle as before shows that the symbol was not even replaced by an equal one.
        EXPECT_EQ(b->Symbol, before);
        EXPECT_EQ(b->BoundsRect(), QRect(100, 100, 320, 250));
        EXPECT_EQ(b->WorkBitmap, nullptr);
        EXPECT_EQ(ScreenCursor(), crDefault);
    }
    // The part at the limit of 10,000 bytes can still be saved after the refused turns.
    EXPECT_TRUE(form->SavePlan(QDir::tempPath() + "/drumo-turn-test.DRU"));
    QFile::remove(QDir::tempPath() + "/drumo-turn-test.DRU");

    TBauteil* small = addPart(100, 400, 200, 249); // 26 x 249 bytes; turned 32 x 200
    // The large part must lose its mark, as the toolbar turns only a single marked part.
    b->SetMarked(false);
    small->SetMarked(true);
    asked.clear();
    RunGuarded([&] { form->RotierenClick(); });
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(small->BoundsRect().size(), QSize(249, 200));
}

TEST_F(Commands, MarkedCountHint)
{
    TMessage m;
    form->UMShowMarkedCount(m);
    // The labels are not counted as parts. The bar at the front leaves the short hint empty, so
    // the text is the long hint.
    EXPECT_EQ(ControlHint(form), "|0 Bauteile / 0 markiert");
    addPart(10, 10)->SetMarked(true);
    addPart(60, 10);
    form->UMShowMarkedCount(m);
    EXPECT_EQ(ControlHint(form), "|2 Bauteile / 1 markiert");
}

// The dialog opened from the line button changes the defaults only: lines made afterwards take
// them, and the line already in the plan keeps style 0. The third entry of the width box stands
// for a width of 5.
TEST_F(Commands, LineDefaultsFromTheLineButtonsDoubleClick)
{
    onForm = [](QDialog*) {
        Line_Dlg->StyleButton(2)->setChecked(true);
        Line_Dlg->BreiteBox->setCurrentIndex(2);
        return mrOk;
    };
    TLine* before = addLine(50);
    form->SB_LineDblClick();
    EXPECT_EQ(form->DefLineStyle, 2);
    EXPECT_EQ(form->DefLineWidth, 5);
    EXPECT_EQ(addLine(80)->LineStyle, 2);
    EXPECT_EQ(before->LineStyle, 0);
}

TEST_F(Commands, LineStyleGoesToAllMarkedOnlyOnYes)
{
    TLine* a = addLine(50);
    TLine* b = addLine(80);
    TLine* c = addLine(110);
    for (TLine* l : {a, b, c})
        l->SetMarked(true);
    onForm = [](QDialog*) {
        Line_Dlg->StyleButton(3)->setChecked(true);
        Line_Dlg->BreiteBox->setCurrentIndex(1);
        return mrOk;
    };
    // On No only the line that was double-clicked changes, although all three are marked.
    boxAnswer = IDNO;
    mouse::doubleClick(a, {a->Width() / 2, a->Height() / 2});
    EXPECT_EQ(a->LineStyle, 3);
    EXPECT_EQ(a->LineWidth, 3);
    // A level line of width 3 is 5 high, one pixel more on each side.
    EXPECT_EQ(a->Height(), 5); // the bounds follow the width
    EXPECT_EQ(b->LineStyle, 0);
    EXPECT_EQ(asked.last(), "Sollen alle markierten Linien den Stil übernehmen?");
    // On Yes the style reaches c, which was never clicked itself.
    boxAnswer = IDYES;
    mouse::doubleClick(b, {b->Width() / 2, b->Height() / 2});
    EXPECT_EQ(c->LineStyle, 3);
    EXPECT_FALSE(a->EditTarget || b->EditTarget || c->EditTarget);
}

// While several texts are marked, the dialog locks the text field, since one text must not
// overwrite the others. The font goes to the clicked text in any case and to the other marked
// texts only on Yes.
TEST_F(Commands, TextDialogWithSeveralMarkedChangesOnlyTheFont)
{
    TText* t = form->NewText("Hallo", nullptr, 300, 300);
    form->TextList.Add(t);
    TBauteil* p = addPart(100, 100);
    p->SetMarked(true);
    t->SetMarked(true);
    bool textEnabled = true;
    onForm = [&](QDialog*) {
        // This has to be read while the dialog is open, because the field is enabled again
        // afterwards.
        textEnabled = TextDlg->E_Text->isEnabled();
        QFont f = TextDlg->Label1->font();
        f.setBold(true);
        TextDlg->Label1->setFont(f);
        return mrOk;
    };
    boxAnswer = IDNO;
    mouse::doubleClick(t, {t->Width() / 2, t->Height() / 2});
    EXPECT_FALSE(textEnabled); // three marked texts: the text and two labels
    EXPECT_TRUE(TextDlg->E_Text->isEnabled());
    EXPECT_EQ(asked.last(), "Sollen alle markierten Texte den Stil übernehmen?");
    EXPECT_TRUE(t->Font.Style & fsBold);
    EXPECT_FALSE(p->DesignatorLabel->Font.Style & fsBold);
    EXPECT_EQ(t->Text, "Hallo");

    onForm = [](QDialog*) { return mrCancel; };
    // Taken after the change to bold, which may have altered the width.
    const int w = t->Width();
    mouse::doubleClick(t, {t->Width() / 2, t->Height() / 2});
    EXPECT_EQ(t->Width(), w);
    EXPECT_FALSE(t->EditTarget);
}

TEST_F(Commands, EditorOriginAndTheWayBack)
{
    // Each origin is half the free space, rounded down to a multiple of 4, plus 4. For 41 pixels
    // that is 220 / 2 = 110, then 108, then 112; for 20 it is 120 and 124, for 12 it is 124 and
    // 128, and for the full 261 it is 0 and 4.
    struct Case {
        int w, h, ox, oy;
    } cases[] = {{41, 41, 112, 112}, {20, 12, 124, 128}, {261, 261, 4, 4}};
    for (const auto& c : cases) {
        TBauteil* b = addPart(100, 100, c.w, c.h);
        // PrepareEditor and TakeFromEditor work on the global BEdit, so it must be set before the
        // first and live until after the second.
        BEdit = new TBEdit(form);
        b->PrepareEditor();
        EXPECT_EQ(b->EditorOrigin, (TSmallPoint{int16_t(c.ox), int16_t(c.oy)})) << c.w;
        // The drawing itself begins 4 pixels left of and above the origin: the 20 x 12 frame has
        // its corner at (120, 124).
        EXPECT_EQ(BEdit->Bitmap->Pixel(c.ox - 4, c.oy - 4), clBlack);
        EXPECT_EQ(BEdit->Text1Pos.X, c.ox + b->DesignatorOffset.X);
        const QRect label = b->DesignatorLabel->BoundsRect();
        // Nothing was edited in between, so part and label must come back to exactly the same
        // place.
        b->TakeFromEditor();
        EXPECT_EQ(b->BoundsRect(), QRect(100, 100, c.w, c.h));
        EXPECT_EQ(b->DesignatorLabel->BoundsRect(), label);
        delete BEdit;
        BEdit = nullptr;
    }
}

// Erased in the editor, the part keeps its place and its labels theirs: an
// empty drawing has no corner of its own to move to.
TEST_F(Commands, ErasedDrawingGivesATwoByTwoSymbol)
{
    TBauteil* b = addPart(100, 100);
    b->ValueLabel->SetBounds(140, 96, b->ValueLabel->Width(), b->ValueLabel->Height());
    const QRect designator = b->DesignatorLabel->BoundsRect();
    const QRect value = b->ValueLabel->BoundsRect();
    BEdit = new TBEdit(form);
    b->PrepareEditor();
    // A fresh bitmap without a black pixel stands for a drawing that was erased completely.
    BEdit->Bitmap = std::make_unique<TBitmap>(261, 261, true);
    b->TakeFromEditor();
    // With no ink to trim to, the symbol becomes 2 x 2 white pixels at the part's old position.
    EXPECT_EQ(b->BoundsRect(), QRect(100, 100, 2, 2));
    EXPECT_EQ(b->DesignatorLabel->BoundsRect(), designator);
    EXPECT_EQ(b->ValueLabel->BoundsRect(), value);
    ASSERT_EQ(QSize(b->Symbol->Width(), b->Symbol->Height()), QSize(2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(b->Symbol->Pixel(x, y), clWhite) << x << "," << y;
    delete BEdit;
    BEdit = nullptr;

    // A drawing again: the part goes where the new drawing lies.
    BEdit = new TBEdit(form);
    b->PrepareEditor();
    // Less 4, the origin is the corner of the old symbol in the bitmap. The 8 puts the new pixel
    // eight columns to its right, so the part moves from x = 100 to 108 and is trimmed to 1 x 1.
    const QPoint at(b->EditorOrigin.X - 4 + 8, b->EditorOrigin.Y - 4);
    BEdit->Bitmap->SetPixel(at.x(), at.y(), clBlack);
    b->TakeFromEditor();
    EXPECT_EQ(b->BoundsRect(), QRect(108, 100, 1, 1));
    delete BEdit;
    BEdit = nullptr;
}

TEST_F(Commands, PartDialogTakesTextsCutTo30)
{
    TBauteil* b = addPart(100, 100);
    onForm = [](QDialog* d) {
        // Any other form that opens is cancelled, so only the part dialog's entries count.
        if (d != BauteilDlg)
            return mrCancel;
        BauteilDlg->E_Wert->setText(QString(40, 'x'));
        BauteilDlg->E_Kommentar->setText("Kohleschicht");
        return mrOk;
    };
    // The double click also marks the part and sets SuppressNextDrag, as checked below.
    mouse::doubleClick(b, {b->Width() / 2, b->Height() / 2});
    // Of the 40 characters entered, the label keeps 30.
    EXPECT_EQ(b->ValueLabel->Text.size(), 30);
    EXPECT_EQ(b->Description, "Kohleschicht");
    EXPECT_TRUE(b->SuppressNextDrag);
    EXPECT_TRUE(b->GetMarked());
    EXPECT_EQ(b->DesignatorLabel->Text, "R1");
}

} // namespace
