/*
 * Checks editing on the main form's drawing surface: snapping, lines, dots, texts, the crosshair
 * and the rubber rectangle. Most tests choose a mode through a tool button, feed positions to the
 * paint box handlers and then read the form's lists, flags or pixels. Others send mouse events
 * through the widgets, so that the choice of the receiving control is tested too. Dialogs are
 * answered by the replaceable function answer, which a test sets before the step that opens one.
 * EmptyTexts builds on the shared main window fixture and follows texts through creation, editing
 * and deletion.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/FigureLayer.h"
#include "editor/Program.h"
#include "editor/SBEx.h"
#include "editor/Text_Dlg.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "support/Mouse.h"
#include "EditorFixture.h"

namespace {

class Surface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda looks up answer at each request, so a test can assign another function later
        // without registering again.
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        form.reset(CreateForms({}));
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // release() gives up ownership first, so the unique_ptr does not delete the form as well.
        FreeForms(form.release());
        SetKeyStateOverride(nullptr);
        // The registered lambda holds this and must not outlive the fixture.
        SetModalAnswerer(nullptr);
    }

    std::function<ModalAnswer(const ModalRequest&)> answer = [](const ModalRequest&) {
        return ModalAnswer{IDCANCEL, {}};
    };

    void lineMode() { form->SB_Line->Click(); }

    // The surface's handlers as the paint box calls them.
    void press(int x, int y, TShiftState s = ssLeft) { form->DrumoPaintBoxMouseDown(mbLeft, s, x, y); }
    // By default the left button counts as held, which makes this a drag. The crosshair tests pass
    // {} for a move with no button down.
    void move(int x, int y, TShiftState s = ssLeft) { form->DrumoPaintBoxMouseMove(s, x, y); }
    void release(int x, int y) { form->DrumoPaintBoxMouseUp(mbLeft, {}, x, y); }

    // Pending events run first so that the image shows the current state. The fixed format lets
    // two grabs be compared pixel by pixel.
    QImage grabSurface(const QRect& r)
    {
        QApplication::processEvents();
        return form->ZeichenEbene->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(Surface, RasterPositionsSnapTowardZeroUnlessCtrlIsDown)
{
    // Snap points lie 4 apart and the remainder is cut off: 7 becomes 4, while -3 becomes 0 and -5
    // becomes -4. Rounding down would give -4 and -8 for the negative values.
    struct Case {
        QPoint in, out;
    } cases[] = {{{10, 10}, {8, 8}}, {{3, 7}, {0, 4}}, {{-3, -5}, {0, -4}}, {{-9, 12}, {-8, 12}}};
    for (const auto& c : cases)
        EXPECT_EQ(form->GetRasterPos(c.in), c.out);
    SetKeyStateOverride([] { return true; });
    EXPECT_EQ(form->GetRasterPos({10, 11}), QPoint(10, 11));
}

// Line mode hides the cursor, starts the timer and disables the elements. Leaving it must undo all
// three, or the dot would stay unreachable for the mouse.
TEST_F(Surface, ModesSetCursorElementsAndTimer)
{
    auto* dot = form->NewPunkt({100, 100});
    form->PunktList.Add(dot);
    lineMode();
    EXPECT_EQ(form->EditMode, mdLine);
    EXPECT_EQ(form->DrumoPaintBox->Cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(dot->Enabled());
    form->SB_Text->Click();
    EXPECT_EQ(form->EditMode, mdText);
    EXPECT_EQ(form->DrumoPaintBox->Cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(dot->Enabled());
    form->SB_Standard->Click();
    EXPECT_EQ(form->EditMode, mdStandard);
    EXPECT_EQ(form->DrumoPaintBox->Cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Surface, LinesAreOrthogonalAndTiesGoVertical)
{
    lineMode();
    press(100, 100);
    // 30 across beats 12 down, so the line runs horizontally: y stays at 100 and x snaps from 130
    // to 128.
    move(130, 112);
    EXPECT_EQ(form->RubberEnd, QPoint(128, 100));
    EXPECT_TRUE(form->Figures->HasRubberLine());
    // Both distances are 12 now. The tie goes to the vertical, so x falls back to 100.
    move(112, 112);
    EXPECT_EQ(form->RubberEnd, QPoint(100, 112));
    release(112, 112);
    EXPECT_FALSE(form->Figures->HasRubberLine());
    ASSERT_EQ(form->LineList.Count(), 1);
    TLine* l = form->LineList.Items(0);
    EXPECT_EQ(QPoint(l->StartPoint.X, l->StartPoint.Y), QPoint(100, 100));
    EXPECT_EQ(QPoint(l->EndPoint.X, l->EndPoint.Y), QPoint(100, 112));
    // The form is still in line mode, so the new line starts out disabled like the elements
    // already there.
    EXPECT_FALSE(l->Enabled());
    EXPECT_EQ(l->PopupMenu, form->LinePopup);
    EXPECT_TRUE(form->DrumoPaintBox->AutoPopup);
}

TEST_F(Surface, NoLineWithoutAMoveOrBackAtTheStart)
{
    lineMode();
    // A press and release with no move between them must not leave a line of zero length.
    press(100, 100);
    release(100, 100);
    press(100, 100);
    move(140, 100);
    move(101, 101); // snaps back onto the start point
    release(101, 101);
    EXPECT_EQ(form->LineList.Count(), 0);
}

TEST_F(Surface, NewLinesTakeTheDefaultsAndPointsStayOnTheSurface)
{
    form->DefLineStyle = 3;
    form->DefLineWidth = 5;
    form->SensitiveMausClick(); // hover highlighting off
    lineMode();
    // The drag runs past the right edge of the surface. The end point has to be held at x 5999 or
    // less although the mouse reports 7000.
    press(5990, 100);
    move(7000, 100);
    release(7000, 100);
    ASSERT_EQ(form->LineList.Count(), 1);
    TLine* l = form->LineList.Items(0);
    EXPECT_EQ(l->LineStyle, 3);
    EXPECT_EQ(l->LineWidth, 5);
    EXPECT_FALSE(l->HoverEnabled);
    EXPECT_LE(l->EndPoint.X, 5999);
}

TEST_F(Surface, ShiftClicksToggleADotAndTheLastMatchGoes)
{
    lineMode();
    // The click snaps to (100, 96). The dot is 9 pixels wide and high and centred there, so its
    // corner lies 4 pixels up and to the left, at (96, 92).
    press(101, 99, ssLeft | ssShift);
    ASSERT_EQ(form->PunktList.Count(), 1);
    TPunkt* d = form->PunktList.Items(0);
    EXPECT_EQ(d->BoundsRect(), QRect(96, 92, 9, 9));
    EXPECT_FALSE(d->Enabled());
    // Two dots at one place: the later one goes first.
    TPunkt* twin = form->NewPunkt({100, 96});
    form->PunktList.Add(twin);
    // A Shift-click on an occupied point removes one dot and adds none. The survivor must be the
    // first dot, which the next click then removes.
    press(100, 96, ssLeft | ssShift);
    ASSERT_EQ(form->PunktList.Count(), 1);
    EXPECT_EQ(form->PunktList.Items(0), d);
    press(100, 96, ssLeft | ssShift);
    EXPECT_EQ(form->PunktList.Count(), 0);
}

TEST_F(Surface, TextModePlacesTheDialogsTextSnapped)
{
    // Fills the dialog's field before confirming, as a user would. Other requests are cancelled,
    // so an unexpected dialog cannot place anything.
    answer = [this](const ModalRequest& r) {
        if (r.kind == ModalRequest::Form && r.dialog == TextDlg) {
            TextDlg->E_Text->setText("Hallo");
            return ModalAnswer{mrOk, {}};
        }
        return ModalAnswer{IDCANCEL, {}};
    };
    form->SB_Text->Click();
    press(10, 10);
    ASSERT_EQ(form->TextList.Count(), 1);
    TText* t = form->TextList.Items(0);
    EXPECT_EQ(t->Text, QString("Hallo"));
    EXPECT_EQ(t->Left(), 8);
    EXPECT_EQ(t->Top(), 8);
    EXPECT_FALSE(t->GetMarked());
    EXPECT_EQ(t->PopupMenu, form->TextPopup);
    // A cancelled dialog must add no text, so the count stays at 1.
    answer = [](const ModalRequest&) { return ModalAnswer{mrCancel, {}}; };
    press(50, 50);
    EXPECT_EQ(form->TextList.Count(), 1);
}

TEST_F(Surface, CrosshairMarksLineEndsAndTheTimerRemovesIt)
{
    lineMode();
    form->LineList.Add(form->NewLine({40, 40}, {80, 40}));
    // (81, 42) snaps to (80, 40), the line's right end, so the marker shows. (60, 40) lies on the
    // same line but between its ends.
    move(81, 42, {});
    ASSERT_TRUE(form->Figures->HasCrosshair());
    EXPECT_TRUE(form->Figures->CurrentCrosshair()->marker);
    move(60, 40, {});
    EXPECT_FALSE(form->Figures->CurrentCrosshair()->marker);
    EXPECT_TRUE(form->CrossDrawn);
    // Puts the pointer outside the visible area, then calls the timer's handler directly instead
    // of waiting for it to fire.
    QCursor::setPos(form->DrumoBox->viewport()->mapToGlobal(QPoint(-50, -50)));
    form->Timer1Timer();
    EXPECT_FALSE(form->CrossDrawn);
    EXPECT_FALSE(form->Figures->HasCrosshair());
}

TEST_F(Surface, CrosshairMarksThePinEndsOfParts)
{
    // A symbol with one horizontal pin: its free end at (0, 4).
    TBitmap symbol(12, 9, true);
    for (int x = 0; x < 8; ++x)
        symbol.SetPixel(x, 4, clBlack);
    auto* b = new TBauteil(form.get());
    b->SetParent(form->ZeichenEbene);
    b->Symbol = b->MakeSymbolHandle(symbol);
    // With its corner at (200, 100) the pin's free end comes to (200, 104), which is a snap point,
    // so the crosshair can meet it exactly.
    b->SetBounds(200, 100, 12, 9);
    form->BauteilList.Add(b);
    lineMode();
    move(200, 104, {});
    EXPECT_TRUE(form->Figures->CurrentCrosshair()->marker);
    move(204, 104, {}); // inside the line, not its end
    EXPECT_FALSE(form->Figures->CurrentCrosshair()->marker);
}

TEST_F(Surface, DisabledElementsLetPressesThroughInLineMode)
{
    TPunkt* d = form->NewPunkt({100, 100});
    form->PunktList.Add(d);
    lineMode();
    // The middle of the 9 x 9 dot in the coordinates of the panel, the point (100, 100) it was
    // made for.
    QPoint at = d->ClientToParent(QPoint(4, 4));
    // Only the surface (and the figure layer, which takes no mouse) lies there.
    EXPECT_EQ(ControlAtPos(form->ZeichenEbene, at), form->DrumoPaintBox);
    mouse::click(form->DrumoPaintBox, at, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(form->PunktList.Count(), 0); // the Shift-click reached the surface and removed the dot
}

TEST_F(Surface, RubberRectangleOverAnElementErasesWithoutTrace)
{
    TPunkt* d = form->NewPunkt({60, 60});
    form->PunktList.Add(d);
    // Large enough for both the dot, 56 to 64, and the whole band from 40 to 80.
    const QRect area(0, 0, 120, 120);
    const QImage before = grabSurface(area);
    press(40, 40);
    move(80, 80);
    EXPECT_TRUE(form->RubberDrawn);
    const QImage during = grabSurface(area);
    EXPECT_NE(during, before);
    // The dotted black frame inverts white to black on its first pixel.
    EXPECT_EQ(QColor(during.pixel(40, 40)), QColor(Qt::black));
    release(80, 80);
    EXPECT_FALSE(form->RubberDrawn);
    // The band took the dot; unmarked again it must look as before.
    EXPECT_TRUE(d->GetMarked());
    // Marking changes the dot's look. It has to be undone before the comparison, which is meant to
    // find leftovers of the band.
    d->SetMarked(false);
    EXPECT_EQ(grabSurface(area), before);
}

// A text confirmed empty would measure 0 x 10: nothing could hit, mark or
// delete it. None is placed; a free text edited to empty goes from the
// schematic; a part's label edited to empty stays with its part, whose
// dialog gives it a text again and with which it goes.
class EmptyTexts : public editortest::MainWindow {
protected:
    void SetUp() override
    {
        // The base class goes first; this answer then replaces whatever it has set.
        MainWindow::SetUp();
        answer = [this](const ModalRequest& r) {
            if (r.kind == ModalRequest::Form && r.dialog == TextDlg) {
                TextDlg->E_Text->setText(typed);
                return ModalAnswer{mrOk, {}};
            }
            return ModalAnswer{IDNO, {}};
        };
    }
    QString typed;
};

TEST_F(EmptyTexts, NoTextIsLeftEmptyWhereNothingCanReachIt)
{
    TBauteil* p = addPart({300, 300}, "R1", "10k");
    // The number of controls shows what the lists cannot: a text taken off its list but still
    // sitting on the surface.
    const int controls = ControlCount(form->ZeichenEbene);
    form->SB_Text->Click();
    mouse::click(form->DrumoPaintBox, {40, 40});
    EXPECT_EQ(form->TextList.Count(), 2);
    EXPECT_EQ(ControlCount(form->ZeichenEbene), controls);
    typed = "Hallo";
    mouse::click(form->DrumoPaintBox, {40, 40});
    ASSERT_EQ(form->TextList.Count(), 3);
    // A QPointer turns null when its object is destroyed, so the test can see the deletion without
    // touching freed memory.
    QPointer<TText> t = form->TextList.Items(2);
    form->SB_Standard->Click();

    typed.clear();
    mouse::move(t, {2, 2});
    mouse::doubleClick(t, {2, 2});
    // Deferred deletions wait for the event loop, so they are carried out here by hand. The same
    // call below proves that the label was not merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(form->TextList.Count(), 2);
    EXPECT_EQ(ControlCount(form->ZeichenEbene), controls);

    TText* value = p->ValueLabel;
    mouse::move(value, {2, 2});
    mouse::doubleClick(value, {2, 2});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p->ValueLabel, value);
    EXPECT_EQ(form->TextList.IndexOf(value), 1);
    EXPECT_TRUE(value->Text.isEmpty());
    // Deleted with its part, it goes with it.
    mouse::click(p, {4, 4});
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_EQ(form->TextList.Count(), 0);
    // The three controls gone are the part and its two labels.
    EXPECT_EQ(ControlCount(form->ZeichenEbene), controls - 3);
}

} // namespace
