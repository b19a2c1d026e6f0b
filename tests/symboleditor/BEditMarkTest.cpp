/*
 * Tests the editor's marking tool, with its lifting, copying, cutting and pasting, and the two
 * text placeholders over the drawing. Marks are made by dragging in bitmap pixels and checked
 * through MarkRect and the bitmap itself. Unless a test scrolls, the view starts at pixel (94, 94)
 * with a zoom of 5, which the expected numbers rest on. The clipboard is shared by the whole
 * process, so the marking tests clear it first.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include "platform/Buttons.h"
#include "support/Mouse.h"
#include <QScrollBar>

#include "BEditFixture.h"
#include "elements/ElementMessages.h"
#include "elements/Text.h"
#include "platform/Buttons.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"

class BEditMarkTest : public BEditTest {
protected:
    void SetUp() override
    {
        BEditTest::SetUp();
        QGuiApplication::clipboard()->clear();
        tool(ed->SB_Markieren);
    }
    // A 3 x 2 block of black at (x, y).
    void block(int x, int y)
    {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                bmp().SetPixel(x + dx, y + dy, clBlack);
    }
};

// A mark runs from the pressed pixel to the one under the pointer at the end, whose column and row
// are excluded: 100 to 110 is 10 cells wide.
TEST_F(BEditMarkTest, MarkingGivesTheNormalisedAreaInEitherDirection)
{
    drag(100, 100, 110, 105);
    EXPECT_TRUE(ed->HasSelection);
    EXPECT_EQ(ed->MarkRect, Rect(100, 100, 110, 105));
    // The frame lies on the separators round the marked cells, two pixels wide.
    QImage v = mouse::grab(ed->PaintBox);
    // The left edge lies at (100 - 94) * 5 = 30 and takes columns 29 and 30; the right edge lies
    // at (110 - 94) * 5 = 80.
    EXPECT_EQ(v.pixel(30, 40), qRgb(0, 0, 255));
    EXPECT_EQ(v.pixel(29, 40), qRgb(0, 0, 255));
    EXPECT_EQ(v.pixel(80, 40), qRgb(0, 0, 255));
    EXPECT_EQ(v.pixel(55, 30), qRgb(0, 0, 255));
    // Inside the frame, which spans 30 to 80 across and 30 to 55 down.
    EXPECT_NE(v.pixel(55, 40), qRgb(0, 0, 255));
    press(120, 120); // outside: dropped, a new marking starts
    moveAt(at(110, 115), Qt::LeftButton);
    EXPECT_FALSE(ed->HasSelection);
    EXPECT_EQ(ed->MarkRect, Rect(120, 120, 110, 115)); // not yet normalised
    releaseAt(at(110, 115), Qt::LeftButton);
    EXPECT_EQ(ed->MarkRect, Rect(110, 115, 120, 120));
}

TEST_F(BEditMarkTest, LiftedContentMovesAndLeavesWhiteThenBackgroundComesBack)
{
    block(100, 100);
    block(115, 100); // lies under the area's second place
    drag(100, 100, 105, 103);
    // Lift and move by (+10, 0): the old place becomes white, the content
    // covers what lay at the new place.
    drag(101, 101, 111, 101);
    // The right edge 115 is excluded, so the area covers columns 110 to 114 and the block at 115
    // stays visible beside it.
    EXPECT_EQ(ed->MarkRect, Rect(110, 100, 115, 103));
    EXPECT_EQ(pixels(100, 100, 18, 3), "..........###..###\n"
                                       "..........###..###\n"
                                       "..................\n");
    // Moved back, it restores the first place and uncovers the second.
    drag(111, 101, 101, 101);
    EXPECT_EQ(ed->MarkRect, Rect(100, 100, 105, 103));
    EXPECT_EQ(pixels(100, 100, 18, 3), "###............###\n"
                                       "###............###\n"
                                       "..................\n");
    // After the release the content is no longer floating, although the area can still be moved.
    EXPECT_FALSE(ed->Floating);
}

// An area of width 0 still counts as a selection, but no point lies inside it, so a press on the
// same pixel drops it instead of lifting.
TEST_F(BEditMarkTest, PressWithoutDraggingLeavesAnEmptyAreaThatTheNextPressDrops)
{
    press(100, 100);
    releaseAt(at(100, 100), Qt::LeftButton);
    EXPECT_TRUE(ed->HasSelection);
    EXPECT_EQ(ed->MarkRect.Width(), 0);
    press(100, 100);
    EXPECT_FALSE(ed->HasSelection);
    releaseAt(at(100, 100), Qt::LeftButton);
}

TEST_F(BEditMarkTest, SecondButtonDuringALiftKeepsTheContent)
{
    block(100, 100);
    drag(100, 100, 103, 102);
    // Lifts the area. The pointer goes from 101 to 111 in all, so the block ends 10 columns to the
    // right, at 110 to 112.
    press(101, 101);
    moveAt(at(106, 101), Qt::LeftButton);
    // The right button comes and goes while the left stays in the held set; the drag has to go on
    // until the left one is released.
    pressAt(at(106, 101), Qt::RightButton, Qt::LeftButton);
    releaseAt(at(106, 101), Qt::RightButton, Qt::LeftButton);
    moveAt(at(111, 101), Qt::LeftButton);
    releaseAt(at(111, 101), Qt::LeftButton);
    EXPECT_EQ(pixels(100, 100, 13, 2), "..........###\n..........###\n");
}

TEST_F(BEditMarkTest, SizingArrowOverTheAreaToolCursorElsewhere)
{
    drag(100, 100, 110, 110);
    moveAt(at(105, 105), {});
    EXPECT_EQ(ed->PaintBox->Cursor().shape(), Qt::SizeAllCursor);
    moveAt(at(120, 105), {});
    EXPECT_EQ(ed->PaintBox->Cursor().shape(), Qt::BitmapCursor);
    // A cursor made from a pixmap reports BitmapCursor whatever it shows, so only the image tells
    // which tool it belongs to.
    EXPECT_EQ(ed->PaintBox->Cursor().pixmap().toImage(), BEditToolCursor(9).pixmap().toImage());
}

TEST_F(BEditMarkTest, ToolButtonsAndOtherDragToolsDropTheArea)
{
    drag(100, 100, 110, 110);
    tool(ed->SB_Line);
    EXPECT_FALSE(ed->HasSelection);
    EXPECT_EQ(ed->MarkRect, TRect{});
}

TEST_F(BEditMarkTest, CopyPutsTheAreaOnTheClipboardAndKeepsIt)
{
    block(100, 100);
    drag(100, 100, 104, 103);
    ed->B_Copy->click();
    TBitmap got;
    ASSERT_TRUE(GetClipboardBitmap(got));
    // The area is 4 x 3 and the block in it 3 x 2, so column 3 and row 2 are the first white ones.
    ASSERT_EQ(got.Width(), 4);
    ASSERT_EQ(got.Height(), 3);
    got.SetMonochrome(true);
    EXPECT_EQ(got.Pixel(0, 0), clBlack);
    EXPECT_EQ(got.Pixel(3, 0), clWhite);
    EXPECT_EQ(got.Pixel(0, 2), clWhite);
    EXPECT_TRUE(ed->HasSelection);
}

TEST_F(BEditMarkTest, EmptyAreaCopiesNothing)
{
    // A marker on the clipboard: it is still 2 wide afterwards only if the copy put nothing there.
    TBitmap keep(2, 2);
    SetClipboardBitmap(keep);
    press(100, 100);
    releaseAt(at(100, 100), Qt::LeftButton);
    ed->B_Copy->click();
    TBitmap got;
    ASSERT_TRUE(GetClipboardBitmap(got));
    EXPECT_EQ(got.Width(), 2);
}

TEST_F(BEditMarkTest, PasteWithoutBitmapOnlySelectsTheMarkingTool)
{
    tool(ed->SB_Point);
    // A single black pixel shows whether the paste touched the drawing. The clipboard is empty
    // here since SetUp cleared it.
    bmp().SetPixel(100, 100, clBlack);
    ed->B_Paste->click();
    EXPECT_EQ(ed->Mode, tmMark);
    EXPECT_TRUE(ed->SB_Markieren->Down());
    EXPECT_FALSE(ed->SB_Point->Down());
    EXPECT_FALSE(ed->HasSelection);
    EXPECT_EQ(blackCount(), 1);
}

TEST_F(BEditMarkTest, PastedColoursTurnBlackExceptExactWhiteAndAlphaLiesOnWhite)
{
    QImage img(5, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 255, 255, 255));
    // One step off white in the red channel is enough to turn black.
    img.setPixel(1, 0, qRgba(254, 255, 255, 255));
    img.setPixel(2, 0, qRgba(255, 0, 0, 255));
    img.setPixel(3, 0, qRgba(0, 0, 0, 0)); // transparent: white
    img.setPixel(4, 0, qRgba(0, 0, 255, 255));
    QGuiApplication::clipboard()->setImage(img);
    ed->B_Paste->click();
    // The image fills columns 94 to 98; the sixth character is the drawing beside it.
    EXPECT_EQ(pixels(94, 94, 6, 1), ".##.#.\n");
    EXPECT_EQ(ed->MarkRect, Rect(94, 94, 99, 95));
    EXPECT_TRUE(ed->HasSelection);
    EXPECT_FALSE(ed->Floating);
}

TEST_F(BEditMarkTest, PastedImageLandsAtTheViewCornerAndUncoversTheDrawingWhenMoved)
{
    ed->HScroll->setValue(50);
    ed->VScroll->setValue(60);
    // Covers (51, 61) to (53, 62), wholly inside the 4 x 4 paste at (50, 60).
    block(51, 61); // under the paste
    TBitmap src(4, 4);
    src.SetPixel(0, 0, clBlack);
    SetClipboardBitmap(src);
    ed->B_Paste->click();
    EXPECT_EQ(ed->MarkRect, Rect(50, 60, 54, 64));
    // The white of the pasted image covers too, so the block is gone while the paste lies there.
    EXPECT_EQ(pixels(50, 60, 4, 2), "#...\n....\n");
    drag(51, 61, 61, 61);
    // Moved by 10, the pasted black pixel stands at column 60, and the covered block is back in
    // columns 51 to 53.
    EXPECT_EQ(pixels(50, 60, 14, 3), "..........#...\n"
                                     ".###..........\n"
                                     ".###..........\n");
}

TEST_F(BEditMarkTest, CutThenPasteBringsTheContentBackAtTheViewCorner)
{
    block(120, 130);
    drag(120, 130, 123, 132);
    ed->B_Cut->click();
    // Cutting leaves white behind and drops the area; the content is then only on the clipboard.
    EXPECT_EQ(blackCount(), 0);
    EXPECT_FALSE(ed->HasSelection);
    ed->B_Paste->click();
    EXPECT_EQ(pixels(94, 94, 4, 3), "###.\n###.\n....\n");
    // The pasted area takes the size of the cut one, 3 x 2, at the scroll position (94, 94).
    EXPECT_EQ(ed->MarkRect, Rect(94, 94, 97, 96));
}

TEST_F(BEditMarkTest, PasteLargerThanTheSpaceLeftIsCutAtTheEdges)
{
    TBitmap big(300, 300);
    big.Canvas()->Brush = TBrush{clBlack, bsSolid};
    big.Canvas()->FillRect(Rect(0, 0, 300, 300));
    SetClipboardBitmap(big);
    ed->HScroll->setValue(50);
    ed->VScroll->setValue(50);
    ed->B_Paste->click();
    // From 50 to the edge at 261 leaves 211 pixels each way of the 300 pasted.
    EXPECT_EQ(ed->MarkRect, Rect(50, 50, 261, 261));
    EXPECT_EQ(blackCount(), 211 * 211);
    // Moving it drags along only what lies inside the bitmap.
    drag(100, 100, 90, 100);
    // The width stays 211 after the move by -10: the part cut off at the paste does not come in
    // from the right.
    EXPECT_EQ(ed->MarkRect, Rect(40, 50, 251, 261));
    EXPECT_EQ(blackCount(), 211 * 211);
    // Columns 251 to 260 were vacated by the move and are white, while 40 to 49 became black, so
    // the count is unchanged.
    EXPECT_EQ(bmp().Pixel(255, 100), clWhite);
}

// ------------------------------------------------ placeholders

class BEditLabelTest : public BEditTest {
protected:
    void SetUp() override
    {
        BEditTest::SetUp();
        // As the part hands them over.
        ed->Text1Label->SetText("Text1");
        ed->Text2Label->SetText("Text2");
        ed->Text1Pos = {112, 112};
        ed->Text2Pos = {140, 124};
        // Assigning the positions alone does not place the labels, so this has to follow.
        ed->PositionTextLabels();
    }
    // Takes grab in the label's own coordinates but to in the panel's. As the label moves along
    // with the pointer, points relative to it would shift during the drag.
    void dragLabel(TText* t, QPoint grab, QPoint to)
    {
        mouse::press(t, grab);
        // The pointer goes to `to` on the panel, the label with it.
        QWidget* panel = mouse::hostOf(t);
        mouse::move(panel, to);
        mouse::release(panel, to);
    }
};

TEST_F(BEditLabelTest, PlaceholdersStandAtTheirPositionsMinusTheScroll)
{
    // The distance is in view pixels and is not multiplied by the zoom, unlike a pixel of the
    // drawing.
    EXPECT_EQ(ed->Text1Label->BoundsRect().topLeft(), QPoint(112 - 94, 112 - 94));
    EXPECT_EQ(ed->Text2Label->BoundsRect().topLeft(), QPoint(140 - 94, 124 - 94));
    ed->HScroll->setValue(100);
    // Only the horizontal scroll changed: 112 - 100 = 12, while 112 - 94 = 18 stays.
    EXPECT_EQ(ed->Text1Label->BoundsRect().topLeft(), QPoint(12, 18));
}

TEST_F(BEditLabelTest, LabelMovedStoresBothPositionsInScrollFreeCoordinates)
{
    // Moves the label without a drag, so the message below is what makes the editor read the new
    // place: 20 + 94 = 114 and 24 + 94 = 118.
    ed->Text1Label->SetBounds(20, 24, ed->Text1Label->Width(), ed->Text1Label->Height());
    SendMessage(ed.get(), UM_LABELMOVED);
    EXPECT_EQ(ed->Text1Pos, (TSmallPoint{114, 118}));
    EXPECT_EQ(ed->Text2Pos, (TSmallPoint{140, 124}));
}

TEST_F(BEditLabelTest, DraggedPlaceholderStaysOverItsPixelWhileScrollingAndZooming)
{
    TText* t = ed->Text1Label;
    // Grabbed at (1, 1), dropped with its corner near (41, 30): snapped to (40, 28).
    dragLabel(t, QPoint(1, 1), QPoint(42, 31));
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(40, 28));
    // The snapped corner plus the scroll: 40 + 94 = 134 and 28 + 94 = 122. Later scrolling leaves
    // this stored position alone, so the label goes to 134 - 90 = 44 and 122 - 100 = 22.
    EXPECT_EQ(ed->Text1Pos, (TSmallPoint{134, 122}));
    ed->HScroll->setValue(90);
    ed->VScroll->setValue(100);
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(44, 22));
    ed->ZoomPlus->click();
    // Computed from the current scroll, as zooming may change it.
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(134 - ed->HPos(), 122 - ed->VPos()));
}

TEST_F(BEditLabelTest, PlaceholderBeyondTheLimitsStaysButTheEditorIsStillTold)
{
    TText* t = ed->Text1Label;
    // A wrong value on purpose, with the label left in place: it becomes (112, 112) again only if
    // the message arrives and the editor reads the label, 18 + 94.
    ed->Text1Pos = {0, 0};
    // P.Y of 116 is beyond the lower limit: no move, yet UM_LABELMOVED comes.
    dragLabel(t, QPoint(0, 0), QPoint(t->Left(), 117));
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(18, 18));
    EXPECT_EQ(ed->Text1Pos, (TSmallPoint{112, 112}));
    dragLabel(t, QPoint(0, 0), QPoint(t->Left(), 113));
    // The drop at (18, 113) snaps to (16, 112), which with the scroll of 94 is stored as (110,
    // 206).
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(16, 112));
    EXPECT_EQ(ed->Text1Pos, (TSmallPoint{110, 206}));
}

// Works without the fixture because the global BEdit and the deletion are part of what is tested.
// Everything is put in before show(), which must not reset it.
TEST(BEditHandOver, WhatThePartPutsInBeforeTheRunSurvivesTheShowAndComesBack)
{
    auto* ed = new TBEdit();
    BEdit = ed;
    ed->Bitmap = std::make_unique<TBitmap>(261, 261, true);
    ed->Bitmap->SetPixel(108, 108, clBlack);
    ed->Text1Label->SetText("Text1");
    ed->Text2Label->SetText("Text2");
    ed->Text1Pos = {100, 92};
    ed->Text2Pos = {100, 160};
    ed->PositionTextLabels();
    ed->show();
    QApplication::processEvents();
    // 100 - 94 = 6 and 92 - 94 = -2: a placeholder may stand partly above the view without its
    // stored position being corrected.
    EXPECT_EQ(ed->Text1Label->BoundsRect().topLeft(), QPoint(6, -2));
    EXPECT_EQ(ed->Text1Pos, (TSmallPoint{100, 92}));
    EXPECT_EQ(ed->Text2Pos, (TSmallPoint{100, 160}));
    EXPECT_EQ(ed->Bitmap->Pixel(108, 108), clBlack);
    ed->B_OK->click();
    // OK ends the run but not the object, so result and drawing can still be read until the
    // delete.
    EXPECT_EQ(ed->result(), mrOk);
    EXPECT_EQ(ed->Bitmap->Width(), 261);
    EXPECT_TRUE(ed->Bitmap->Monochrome());
    delete ed;
    // Deleting the editor has to clear the global pointer, or it would dangle.
    EXPECT_EQ(BEdit, nullptr);
}
