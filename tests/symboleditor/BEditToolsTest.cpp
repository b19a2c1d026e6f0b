/*
 * Drives the symbol editor's drawing tools and whole-bitmap commands through button clicks and
 * mouse events, then checks the pixels they leave. A test picks a tool, presses, moves and
 * releases at bitmap coordinates, and reads the result as single pixels, as a text picture with
 * '#' for black and '.' for white, or as a count of black pixels. The expected drag figures are
 * drawn directly on a second bitmap and compared as whole images. Steps within a test build on the
 * pixels left by earlier ones, so their order matters.
 */
#include "platform/Buttons.h"
#include <QScrollBar>

#include "BEditFixture.h"
#include "platform/Application.h"
#include "platform/Buttons.h"

// The figure a drag tool must leave, drawn with the canvas's own rules.
static TBitmap reference(TToolMode mode, int x1, int y1, int x2, int y2)
{
    TBitmap b(261, 261, true);
    TCanvas* c = b.Canvas();
    c->Pen = TPen{clBlack, 1, psSolid, pmCopy};
    c->Brush = TBrush{clBlack, bsSolid};
    const bool filled = mode == tmFillRect || mode == tmFillCircle || mode == tmFillRRect;
    // Pen and brush are both black, so only a clear brush tells an outline from its filled
    // counterpart.
    if (!filled)
        c->Brush.Style = bsClear;
    switch (mode) {
    case tmLine:
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
        break;
    case tmRect:
    case tmFillRect:
        c->Rectangle(x1, y1, x2, y2);
        break;
    case tmCircle:
    case tmFillCircle:
        c->Ellipse(x1, y1, x2, y2);
        break;
    // Both rounded modes land here, as would any mode not listed above.
    default:
        c->RoundRect(x1, y1, x2, y2, 15, 15);
        break;
    }
    return b;
}

TEST_F(BEditTest, EachDragToolDrawsItsFigureFromThePressToThePointer)
{
    const struct {
        TSpeedButton* TBEdit::*button;
        TToolMode mode;
    } tools[] = {{&TBEdit::SB_Line, tmLine},         {&TBEdit::SB_Rect, tmRect},
                 {&TBEdit::SB_FillRect, tmFillRect}, {&TBEdit::SB_Circle, tmCircle},
                 {&TBEdit::SB_FillCircle, tmFillCircle}, {&TBEdit::SB_RRect, tmRRect},
                 {&TBEdit::SB_FillRRect, tmFillRRect}};
    for (auto t : tools) {
        // The same editor serves every row, so the previous figure has to go before the exact
        // image comparison.
        ed->B_Erase->click();
        tool(ed.get()->*t.button);
        ASSERT_EQ(ed->Mode, t.mode);
        // Through an intermediate point: every step starts again from the press.
        press(100, 100);
        // This point lies farther out than the final one, so a leftover of the intermediate figure
        // would show up in the comparison.
        moveAt(at(150, 140), Qt::LeftButton);
        moveAt(at(130, 125), Qt::LeftButton);
        releaseAt(at(130, 125), Qt::LeftButton);
        EXPECT_EQ(bmp().Image(), reference(t.mode, 100, 100, 130, 125).Image()) << int(t.mode);
        // Two blank images would also compare equal; this rules that out.
        EXPECT_GT(blackCount(), 0) << int(t.mode);
    }
}

TEST_F(BEditTest, RectangleDragCoversTenToNineteenBlackWithLeftWhiteWithRight)
{
    // Scrolled to the corner so that both ends are in view.
    ed->HScroll->setValue(0);
    ed->VScroll->setValue(0);
    tool(ed->SB_Rect);
    drag(10, 10, 20, 20);
    EXPECT_EQ(bmp().Pixel(10, 10), clBlack);
    EXPECT_EQ(pixels(9, 9, 12, 3), "............\n.##########.\n.#........#.\n");
    EXPECT_EQ(bmp().Pixel(19, 19), clBlack);
    EXPECT_EQ(bmp().Pixel(20, 19), clWhite);
    // The end point is excluded, so the outline is 10 by 10 pixels: 4 * 10 - 4 = 36.
    EXPECT_EQ(blackCount(), 36);

    tool(ed->SB_FillRect);
    drag(5, 5, 25, 25);
    tool(ed->SB_Rect);
    drag(10, 10, 20, 20, Qt::RightButton);
    EXPECT_EQ(pixels(9, 9, 3, 3), "###\n#..\n#.#\n");
    // The filled square spans 5 to 24, 20 * 20 = 400 black pixels, and the white outline removes
    // 36 of them.
    EXPECT_EQ(blackCount(), 400 - 36);
}

TEST_F(BEditTest, PressAndReleaseOnOnePixelDrawsNothing)
{
    for (TSpeedButton* b : {ed->SB_Line, ed->SB_Rect, ed->SB_FillRect, ed->SB_Circle, ed->SB_FillCircle,
                            ed->SB_RRect, ed->SB_FillRRect}) {
        tool(b);
        press(120, 120);
        moveAt(at(120, 120) + QPoint(1, 1), Qt::LeftButton); // same bitmap pixel
        releaseAt(at(120, 120), Qt::LeftButton);
    }
    EXPECT_EQ(blackCount(), 0);
}

TEST_F(BEditTest, PointToolSetsAndClearsPixelsAndBothButtonsLeaveBlack)
{
    press(100, 100, Qt::LeftButton);
    releaseAt(at(100, 100), Qt::LeftButton);
    press(101, 100, Qt::MiddleButton);
    releaseAt(at(101, 100), Qt::MiddleButton);
    EXPECT_EQ(pixels(100, 100, 2, 1), "#.\n");
    // With both buttons held the pixel turns black, so left wins over right; the middle button
    // above drew nothing.
    moveAt(at(102, 100), Qt::LeftButton | Qt::RightButton);
    moveAt(at(103, 100), Qt::LeftButton);
    moveAt(at(104, 100), Qt::RightButton);
    EXPECT_EQ(pixels(100, 100, 5, 1), "#.##.\n");
    press(100, 100, Qt::RightButton);
    EXPECT_EQ(pixels(100, 100, 1, 1), ".\n");
    // 261 is let through but lies beyond the bitmap; nothing breaks.
    ed->SetPixelAt(261, 261, true);
    ed->SetPixelAt(-1, 5, true);
    // Pixels 102 and 103 remain; neither call outside the bitmap changed one.
    EXPECT_EQ(blackCount(), 2);
}

TEST_F(BEditTest, FillFillsTheWhiteRegionUpToBlackAndNothingOnBlack)
{
    tool(ed->SB_Rect);
    drag(100, 100, 110, 108);
    tool(ed->SB_Fill);
    press(105, 104);
    releaseAt(at(105, 104), Qt::LeftButton);
    // The outline covers 100 to 109 by 100 to 107, so outline and filled inside together make 10 *
    // 8 = 80.
    EXPECT_EQ(blackCount(), 80);
    EXPECT_EQ(bmp().Pixel(99, 104), clWhite);
    EXPECT_EQ(bmp().Pixel(110, 104), clWhite);
    press(100, 100); // on black
    EXPECT_EQ(blackCount(), 80);
}

TEST_F(BEditTest, RotateQuarterTurnsClockwiseAndFourTurnsRestore)
{
    tool(ed->SB_Line);
    drag(131, 130, 140, 133);
    bmp().SetPixel(0, 0, clBlack);
    // A deep copy, so that the rotations cannot alter the image kept for comparison.
    const QImage before = bmp().Image().copy();
    ed->B_Rotieren->click();
    // Right of the centre goes below it; the top-left corner goes top-right.
    EXPECT_EQ(bmp().Pixel(130, 131), clBlack);
    // A clockwise turn takes (x, y) to (260 - y, x), so the line's start (131, 130) moves to (130,
    // 131) and leaves white here.
    EXPECT_EQ(bmp().Pixel(131, 130), clWhite);
    EXPECT_EQ(bmp().Pixel(260, 0), clBlack);
    EXPECT_EQ(ScreenCursor(), crDefault);
    for (int i = 0; i < 3; ++i)
        ed->B_Rotieren->click();
    EXPECT_EQ(bmp().Image(), before);
}

TEST_F(BEditTest, InvertFlipsEveryPixelAndTwiceRestores)
{
    bmp().SetPixel(7, 9, clBlack);
    const QImage before = bmp().Image().copy();
    ed->B_Invert->click();
    EXPECT_EQ(blackCount(), 261 * 261 - 1);
    EXPECT_EQ(bmp().Pixel(7, 9), clWhite);
    ed->B_Invert->click();
    EXPECT_EQ(bmp().Image(), before);
}

TEST_F(BEditTest, EraseWhitensAllAndDropsTheMarkedArea)
{
    // Starts from an all-black bitmap so that erasing has a visible effect.
    ed->B_Invert->click();
    tool(ed->SB_Markieren);
    drag(100, 100, 110, 110);
    ASSERT_TRUE(ed->HasSelection);
    ed->B_Erase->click();
    EXPECT_EQ(blackCount(), 0);
    EXPECT_FALSE(ed->HasSelection);
    EXPECT_EQ(ed->MarkRect, TRect{});
}
