/*
 * Checks the symbol editor's view: zoom steps, scroll ranges, coordinate conversion, tool cursors,
 * the painted grid and the dialog's behaviour. The first tests call the geometry and cursor
 * functions directly, without an editor window. The later ones operate a live editor and compare
 * its state or grabbed widget images with values that follow from the same geometry. The link
 * between them is that a view cell is zoom screen pixels wide and the scroll position names the
 * bitmap pixel shown at the top left.
 */
#include <QCursor>
#include <QImage>
#include <QLabel>
#include "platform/Buttons.h"
#include "support/Mouse.h"
#include <QScrollBar>

#include "BEditFixture.h"
#include "editor/Drumo.h"
#include "elements/Text.h"
#include "platform/Buttons.h"

using namespace BEditView;

TEST(BEditViewGeometry, ZoomStepsSkipSevenAndStopAtTheEnds)
{
    // Each list is seeded with its start value, and the extra steps at the end show that 9 and 1
    // repeat instead of being passed.
    std::vector<int> up{5}, down{9};
    for (int i = 0; i < 3; ++i)
        up.push_back(NextZoom(up.back(), true));
    for (int i = 0; i < 5; ++i)
        down.push_back(NextZoom(down.back(), false));
    EXPECT_EQ(up, (std::vector<int>{5, 6, 9, 9}));
    EXPECT_EQ(down, (std::vector<int>{9, 6, 5, 3, 1, 1}));
    EXPECT_EQ(NextZoom(1, true), 3);
    EXPECT_EQ(NextZoom(3, true), 5);
}

TEST(BEditViewGeometry, ScrollRangeByZoom)
{
    // The view is 360 pixels wide, so visible is 360 / zoom and max is 261 - visible, but not
    // below 0: zoom 5 gives 72 and 189, while zoom 1 would give -99 and yields 0.
    const struct {
        int zoom, visible, max;
    } table[] = {{1, 360, 0}, {3, 120, 141}, {5, 72, 189}, {6, 60, 201}, {9, 40, 221}};
    for (auto r : table) {
        EXPECT_EQ(VisiblePixels(r.zoom), r.visible) << r.zoom;
        EXPECT_EQ(ScrollMax(r.zoom), r.max) << r.zoom;
    }
}

TEST(BEditViewGeometry, ScreenToBitmapTruncatesTowardZero)
{
    EXPECT_EQ(ScreenToBitmap(0, 0, 5, 94, 94), (TPoint{94, 94}));
    // At zoom 5, 9 / 5 = 1 and 14 / 5 = 2 are added to the scroll position 94.
    EXPECT_EQ(ScreenToBitmap(9, 14, 5, 94, 94), (TPoint{95, 96}));
    // Beyond the left edge with the mouse held: -4 / 5 is 0, -5 / 5 is -1.
    EXPECT_EQ(ScreenToBitmap(-4, -5, 5, 10, 10), (TPoint{10, 9}));
    EXPECT_EQ(NormalizeRect(Rect(50, 45, 40, 40)), Rect(40, 40, 50, 45));
    // The left edge belongs to the rectangle and the right edge does not, so an empty rectangle
    // contains not even its own corner.
    EXPECT_TRUE(InRect(Rect(40, 40, 50, 45), 40, 44));
    EXPECT_FALSE(InRect(Rect(40, 40, 50, 45), 50, 44));
    EXPECT_FALSE(InRect(Rect(5, 5, 5, 5), 5, 5));
}

TEST(BEditCursors, TenCursorsWithArrowTipAtTheHotSpotAndDistinctPictures)
{
    QList<QImage> glyphs;
    for (int n = 1; n <= 10; ++n) {
        QCursor c = BEditToolCursor(n);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << n;
        EXPECT_EQ(c.hotSpot(), QPoint(0, 0)) << n;
        // A fixed format makes the pixel reads and the image comparisons below independent of the
        // platform's pixmap format.
        QImage img = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(32, 32)) << n;
        EXPECT_EQ(img.pixel(0, 0), qRgba(0, 0, 0, 255)) << n;           // tip
        EXPECT_EQ(img.pixel(2, 4), qRgba(255, 255, 255, 255)) << n;     // inside the arrow
        EXPECT_EQ(qAlpha(img.pixel(31, 0)), 0) << n;                    // transparent ground
        QImage g = BEditToolGlyph(n).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(g.size(), QSize(16, 16));
        // Each glyph is compared with all earlier ones, so two tools sharing a picture fail here.
        EXPECT_FALSE(glyphs.contains(g)) << n;
        glyphs.append(g);
    }
}

TEST_F(BEditTest, StartsWithPointToolZoomFiveAroundTheCentre)
{
    EXPECT_EQ(ed->windowTitle(), "Bauteil - Editor");
    EXPECT_EQ(ed->Mode, tmPoint);
    EXPECT_TRUE(ed->SB_Point->Down());
    EXPECT_EQ(ed->Zoom, 5);
    // Half of the scroll maximum, 189 / 2, rounded down.
    EXPECT_EQ(ed->HPos(), 94);
    EXPECT_EQ(ed->VPos(), 94);
    EXPECT_EQ(ed->HScroll->maximum(), 189);
    EXPECT_EQ(ed->HScroll->pageStep(), 72);
    EXPECT_TRUE(ed->Text1Label->EditorMode);
    EXPECT_EQ(ed->Text1Label->ParentWidget(), ed->Panel2);
    EXPECT_EQ(ed->PaintBox->Cursor().pixmap().toImage(), BEditToolCursor(1).pixmap().toImage());
}

TEST_F(BEditTest, ZoomButtonsStepAndDisableAtTheEnds)
{
    std::vector<int> seen;
    ed->ZoomPlus->click();
    seen.push_back(ed->Zoom);
    ed->ZoomPlus->click();
    seen.push_back(ed->Zoom);
    EXPECT_FALSE(ed->ZoomPlus->isEnabled());
    for (int i = 0; i < 4; ++i) {
        ed->ZoomMinus->click();
        seen.push_back(ed->Zoom);
    }
    EXPECT_EQ(seen, (std::vector<int>{6, 9, 6, 5, 3, 1}));
    EXPECT_FALSE(ed->ZoomMinus->isEnabled());
    EXPECT_TRUE(ed->ZoomPlus->isEnabled());
    // At zoom 1 the whole bitmap fits into the view, which leaves nothing to scroll and puts both
    // positions at 0.
    EXPECT_FALSE(ed->HScroll->isEnabled());
    EXPECT_FALSE(ed->VScroll->isEnabled());
    EXPECT_EQ(ed->HPos(), 0);
    EXPECT_EQ(ed->VPos(), 0);
}

TEST_F(BEditTest, ZoomKeepsOrReducesThePositionAndEverythingFollows)
{
    ed->ZoomMinus->click(); // 3
    // 141 is the maximum at zoom 3 and still valid at zoom 5, so zooming in must not move it.
    ed->HScroll->setValue(141);
    ed->ZoomPlus->click(); // 5: maximum 189
    EXPECT_EQ(ed->HPos(), 141);

    ed->ZoomPlus->click();
    ed->ZoomPlus->click(); // 9
    ed->HScroll->setValue(221);
    ed->Text1Label->SetText("Text1");
    ed->Text1Pos = {230, 120};
    ed->PositionTextLabels();
    // Column 201 becomes the first visible one once zooming out cuts the position from 221 to 201,
    // so this pixel should then appear at the top left of both preview and view.
    bmp().SetPixel(201, ed->VPos(), clBlack);
    ed->ZoomMinus->click(); // 6: maximum 201
    EXPECT_EQ(ed->Zoom, 6);
    EXPECT_EQ(ed->HPos(), 201);
    // The label is offset by unzoomed bitmap pixels: 29 at zoom 6, not 29 * 6.
    EXPECT_EQ(ed->Text1Label->Left(), 230 - 201);
    QImage preview = mouse::grab(ed->VorschauBox);
    EXPECT_EQ(preview.pixel(0, 0), qRgb(0, 0, 0));
    QImage view = mouse::grab(ed->PaintBox);
    // Cells are 6 wide here, so (3, 3) lies inside the first cell, clear of its separators.
    EXPECT_EQ(view.pixel(3, 3), qRgb(0, 0, 0));
}

TEST_F(BEditTest, ViewShowsZoomedPixelsWithCellAndPinGrid)
{
    // HPos = VPos = 94: view cell (2, 2) is bitmap pixel (96, 96), on the pin spacing.
    bmp().SetPixel(95, 95, clBlack);
    // With zoom 5, cell (1, 1) starts at screen pixel 5: its separator is at 5 and its inside runs
    // from 6 to 9.
    QImage v = mouse::grab(ed->PaintBox);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), silver = qRgb(192, 192, 192),
               fuchsia = qRgb(255, 0, 255);
    // Cell (1,1) is black inside, its separators silver.
    EXPECT_EQ(v.pixel(7, 7), black);
    EXPECT_EQ(v.pixel(9, 9), black);
    EXPECT_EQ(v.pixel(5, 7), silver);
    EXPECT_EQ(v.pixel(12, 12), white);
    // A fuchsia frame round cell (2, 2): from 10 to 15 inclusive.
    EXPECT_EQ(v.pixel(10, 12), fuchsia);
    EXPECT_EQ(v.pixel(15, 12), fuchsia);
    EXPECT_EQ(v.pixel(12, 15), fuchsia);
    EXPECT_EQ(v.pixel(13, 13), white);
    // Cell (3, 2) is bitmap x 97: no frame on its right edge at 20.
    EXPECT_EQ(v.pixel(20, 12), silver);
}

TEST_F(BEditTest, ZoomOneShowsOnlyTheBitmapWithoutGridAndIgnoresPressesBeyondIt)
{
    // Two clicks lead from 5 to 1; the third shows that it stays there.
    for (int i = 0; i < 3; ++i)
        ed->ZoomMinus->click();
    ASSERT_EQ(ed->Zoom, 1);
    // On an all-black bitmap a grid line or pin frame would stand out.
    ed->B_Invert->click(); // all black
    QImage v = mouse::grab(ed->PaintBox);
    EXPECT_EQ(v.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(v.pixel(4, 4), qRgb(0, 0, 0)); // no pin frame
    EXPECT_EQ(v.pixel(260, 260), qRgb(0, 0, 0));
    EXPECT_NE(v.pixel(300, 10), qRgb(0, 0, 0));
    EXPECT_NE(v.pixel(10, 300), qRgb(0, 0, 0));

    tool(ed->SB_Fill);
    // The bitmap must be white for the check to mean something: a press wrongly taken as inside
    // would fill it black.
    ed->B_Erase->click();
    pressAt(QPoint(300, 10), Qt::LeftButton); // x 300 > 261
    releaseAt(QPoint(300, 10), Qt::LeftButton);
    EXPECT_EQ(blackCount(), 0);
}

// The long hints reach the panel through the main window (tested with it);
// here the point, and the panel is no longer asked once the editor is gone.
TEST_F(BEditTest, StatusLineShowsTheBitmapPointWhileOpen)
{
    // No button is held, so merely hovering updates the status text.
    moveAt(at(130, 130), {});
    EXPECT_EQ(ed->Panel1->text(), "X=130\tY=130");
    EXPECT_TRUE(BEditStatusHook);
    ed.reset();
    EXPECT_FALSE(BEditStatusHook);
}

TEST_F(BEditTest, ColourBitmapFromThePartBecomesMonochromeAtActivation)
{
    ed->hide();
    ed->Bitmap = std::make_unique<TBitmap>(261, 261);
    ed->Bitmap->SetPixel(3, 4, 0x0000FF);
    // One channel is a single step below pure white, yet the pixel must turn black: only exact
    // white stays white.
    ed->Bitmap->SetPixel(5, 4, 0xFEFFFF);
    ed->show();
    // Lets the pending activation run, which is when the conversion takes place.
    QApplication::processEvents();
    EXPECT_TRUE(bmp().Monochrome());
    EXPECT_EQ(pixels(3, 4, 3, 1), "#.#\n");
}

TEST_F(BEditTest, OkCancelAndClosingGiveTheModalResults)
{
    ed->B_OK->click();
    EXPECT_EQ(ed->result(), mrOk);
    ed->show();
    ed->B_Cancel->click();
    EXPECT_EQ(ed->result(), mrCancel);
    ed->show();
    ed->close();
    EXPECT_EQ(ed->result(), mrCancel);
}

TEST_F(BEditTest, LeftButtonInTheRightBandScrollsOnePixelPerMoveUntilTheMaximum)
{
    tool(ed->SB_Line);
    pressAt(QPoint(200, 200), Qt::LeftButton);
    moveAt(QPoint(355, 200), Qt::LeftButton);
    EXPECT_EQ(ed->HPos(), 95); // one step; the repeat waits for the event loop
    // From 95 it takes 94 more steps; the limit of 400 makes a stalled scroll fail instead of
    // looping forever.
    for (int i = 0; i < 400 && ed->HPos() < 189; ++i)
        QApplication::processEvents();
    EXPECT_EQ(ed->HPos(), 189);
    // Further rounds of the event loop show that the repeat does not run past the maximum.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(ed->HPos(), 189);
    EXPECT_EQ(ed->VPos(), 94);
    // The line followed the scrolled view to its last point.
    releaseAt(QPoint(355, 200), Qt::LeftButton);
    // The release maps to 189 + 355 / 5 = 260, and as a line leaves out its end point, the last
    // black pixel is 259. The row is 94 + 200 / 5 = 134.
    EXPECT_EQ(bmp().Pixel(ed->HPos() + 355 / 5 - 1, 94 + 40), clBlack);
}
