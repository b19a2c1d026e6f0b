/*
 * Checks the canvas pixel by pixel against GDI's drawing rules: which edge pixels belong to a
 * figure, how pens, fills and raster operations combine colours, how mapping modes convert
 * coordinates, and how text is placed. Most tests draw on a small bitmap and compare it with rows
 * of text or with single pixels. Others repeat a drawing on a QImage, a widget, a printer page or
 * a recorded picture, since a canvas can sit on each of these. Pen, brush, font, copy mode and
 * mapping stay set on a canvas between calls, so the order of the assignments matters.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <QTest>

#include "PixelText.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "support/Mouse.h"
#include "platform/Printer.h"

namespace {

TBitmap whiteMono(int w, int h)
{
    // New bitmaps start white, so the tests need no clearing step.
    return TBitmap(w, h, true);
}

}

TEST(Canvas, LineToLeavesOutTheEndPixel)
{
    struct Case {
        int x0, y0, x1, y1;
        std::string expect;
    };
    // The second case runs from right to left: x 5 down to 2 are set and x 1 is left out, so the
    // missing pixel depends on the direction.
    const Case cases[] = {
        {1, 1, 5, 1, Rows({"......", ".####.", "......"})},
        {5, 1, 1, 1, Rows({"......", "..####", "......"})},
        {0, 0, 3, 3, Rows({"#.....", ".#....", "..#..."})},
    };
    for (const Case& c : cases) {
        TBitmap b = whiteMono(6, 3);
        b.Canvas()->MoveTo(c.x0, c.y0);
        b.Canvas()->LineTo(c.x1, c.y1);
        EXPECT_EQ(PixelText(b, 0, 0, 6, 3), c.expect) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        // The pen still moves to the end point, and a following LineTo starts there and paints the
        // pixel left out here.
        EXPECT_EQ(b.Canvas()->PenPos(), Point(c.x1, c.y1));
    }
}

TEST(Canvas, RectangleAndFillRectExcludeRightAndBottom)
{
    TBitmap b = whiteMono(8, 6);
    TCanvas* c = b.Canvas();
    c->Rectangle(1, 1, 6, 5); // default pen black, white brush
    // Columns 1 to 5 and rows 1 to 4: the given right edge 6 and bottom edge 5 are not painted.
    EXPECT_EQ(PixelText(b, 0, 0, 8, 6), Rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));

    TBitmap f = whiteMono(5, 4);
    f.Canvas()->Brush.Color = clBlack;
    f.Canvas()->FillRect(Rect(1, 1, 3, 3));
    f.Canvas()->FillRect(Rect(4, 3, 4, 4)); // empty: nothing
    EXPECT_EQ(PixelText(f, 0, 0, 5, 4), Rows({".....", ".##..", ".##..", "....."}));

    // Corners in any order give the same figure.
    TBitmap g = whiteMono(8, 6);
    g.Canvas()->Rectangle(6, 5, 1, 1);
    EXPECT_EQ(PixelText(g, 0, 0, 8, 6), PixelText(b, 0, 0, 8, 6));
}

TEST(Canvas, JunctionDotIsTheOriginalsDisc)
{
    TBitmap b = whiteMono(9, 9);
    TCanvas* c = b.Canvas();
    c->Brush.Style = bsSolid;
    c->Brush.Color = clBlack;
    c->Pen.Color = clBlack;
    // The box is 5 x 5. Pen and brush are both black, so outline and inside merge into one disc
    // with rows of 3, 5, 5, 5 and 3.
    c->Ellipse(2, 2, 7, 7);
    EXPECT_EQ(PixelText(b, 0, 0, 9, 9), Rows({".........", ".........", "...###...", "..#####..", "..#####..",
                                               "..#####..", "...###...", ".........", "........."}));
}

TEST(Canvas, EllipseOutlineStaysInsideItsBox)
{
    TBitmap b = whiteMono(12, 10);
    b.Canvas()->Brush.Style = bsClear;
    b.Canvas()->Ellipse(1, 1, 11, 9);
    // The limits start crossed, so a bitmap with no black pixel at all would fail the checks
    // below.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            if (b.Pixel(x, y) == clBlack) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, 1);
    // The box ends at 11 and 9, so the last painted column is 10 and the last row 8.
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxY, 8);
    EXPECT_EQ(b.Pixel(5, 4), clWhite); // no fill
    EXPECT_EQ(b.Pixel(1, 1), clWhite); // corner outside the curve
}

TEST(Canvas, RoundRectCornersAreQuarterEllipses)
{
    TBitmap b = whiteMono(24, 24);
    TCanvas* c = b.Canvas();
    c->Brush.Color = clBlack;
    c->RoundRect(2, 2, 22, 22, 15, 15);
    // Symmetric in both axes and the diagonal.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The figure covers pixels 2 to 21, and 2 + 21 = 23, so x and 23 - x mirror each
            // other.
            ASSERT_EQ(b.Pixel(x, y), b.Pixel(23 - x, y)) << x << "," << y;
            ASSERT_EQ(b.Pixel(x, y), b.Pixel(x, 23 - y)) << x << "," << y;
            ASSERT_EQ(b.Pixel(x, y), b.Pixel(y, x)) << x << "," << y;
        }
    // The corner is cut, the straight edges run between the corner ellipses.
    EXPECT_EQ(b.Pixel(2, 2), clWhite);
    EXPECT_EQ(b.Pixel(3, 3), clWhite);
    EXPECT_EQ(b.Pixel(11, 2), clBlack);
    EXPECT_EQ(b.Pixel(2, 11), clBlack);
    // x = 22 is the given right edge, which is not part of the figure.
    EXPECT_EQ(b.Pixel(22, 11), clWhite);
    // The corner of the outline equals the top-left quarter of the 15 x 15 ellipse.
    TBitmap e = whiteMono(24, 24);
    e.Canvas()->Brush.Color = clBlack;
    e.Canvas()->Ellipse(2, 2, 17, 17);
    // Seven pixels stay within the first half of the 15-pixel ellipse, before the straight edges
    // begin.
    EXPECT_EQ(PixelText(b, 2, 2, 7, 7), PixelText(e, 2, 2, 7, 7));
}

TEST(Canvas, StyledPensWiderThanOnePixelDrawSolid)
{
    TBitmap b = whiteMono(40, 7);
    TCanvas* c = b.Canvas();
    c->Pen.Style = psDot;
    c->Pen.Width = 3;
    c->MoveTo(5, 3);
    c->LineTo(30, 3);
    // The range includes x = 30: unlike a one-pixel line, the wide pen covers its end point. Rows
    // 2 to 4 are its three pixels of width.
    for (int x = 5; x <= 30; ++x)
        for (int y = 2; y <= 4; ++y)
            ASSERT_EQ(b.Pixel(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(b.Pixel(5, 1), clWhite);

    TBitmap d = whiteMono(40, 3);
    d.Canvas()->Pen.Style = psDot;
    d.Canvas()->MoveTo(0, 1);
    d.Canvas()->LineTo(40, 1);
    int black = 0;
    for (int x = 0; x < 40; ++x)
        black += d.Pixel(x, 1) == clBlack;
    // Loose limits: the line must be neither solid nor nearly empty, whatever the exact dot
    // length.
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 30);
}

// On paper the same pen keeps its dots, each as long as the pen is wide
// times its length at one pixel (3 on, 3 off), with round ends.
TEST(Canvas, StyledPensWiderThanOnePixelStayStyledOnPaper)
{
    auto printer = TPrinter::CreateMemory(60, 7, 600, 600);
    printer->BeginDoc();
    TCanvas* c = printer->Canvas();
    c->Pen.Style = psDot;
    // Each dot and each gap is 3 * 3 = 9 long. The first dot has its centres at 5 to 13, and the
    // round end adds one pixel on either side, giving 4 to 14.
    c->Pen.Width = 3;
    c->MoveTo(5, 3);
    c->LineTo(50, 3);
    printer->EndDoc();
    const QImage& page = printer->Pages()[0];
    QString row;
    for (int x = 0; x < 60; ++x)
        row += qGray(page.pixel(x, 3)) < 128 ? '#' : '.';
    // Dots of 9 centres grown by the disc to 11 pixels, gaps of 9 less the disc.
    EXPECT_EQ(row, "....###########.......###########.......###########.........") << row.toStdString();
}

TEST(Canvas, FloodFillStopsAtADiagonalBorder)
{
    TBitmap b = whiteMono(10, 10);
    TCanvas* c = b.Canvas();
    // The border is x + y = 9. The fill spreads to side neighbours only, so it cannot slip between
    // two diagonal pixels.
    for (int i = 0; i < 10; ++i)
        b.SetPixel(i, 9 - i, clBlack); // one-pixel diagonal, only corners touch
    c->Brush.Color = clBlack;
    c->FloodFill(0, 0, clBlack, fsBorder);
    EXPECT_EQ(b.Pixel(0, 0), clBlack);
    // 8 + 0 lies on the seed's side of the border, while (9,1) and (5,5) both sum to 10 and lie
    // beyond it.
    EXPECT_EQ(b.Pixel(8, 0), clBlack);
    EXPECT_EQ(b.Pixel(9, 9), clWhite);
    EXPECT_EQ(b.Pixel(9, 1), clWhite);
    EXPECT_EQ(b.Pixel(5, 5), clWhite);

    // On a black pixel nothing changes.
    TBitmap before = b;
    c->FloodFill(9, 0, clBlack, fsBorder);
    EXPECT_EQ(PixelText(b, 0, 0, 10, 10), PixelText(before, 0, 0, 10, 10));
}

TEST(Canvas, FloodFillOfTheWholeEditorBitmap)
{
    TBitmap b = whiteMono(261, 261);
    b.Canvas()->Brush.Color = clBlack;
    // One seed has to reach 261 * 261 = 68121 pixels, with nothing but the bitmap's edges to stop
    // it.
    b.Canvas()->FloodFill(130, 130, clBlack, fsBorder);
    for (int y = 0; y < 261; ++y)
        for (int x = 0; x < 261; ++x)
            ASSERT_EQ(b.Pixel(x, y), clBlack);

    // A colour fill that differs from the border colour ends too.
    TBitmap col(50, 50);
    col.Canvas()->Brush.Color = clRed;
    // No pixel here is black, so the fill cannot rely on the border colour to recognise pixels it
    // has already painted.
    col.Canvas()->FloodFill(3, 3, clBlack, fsBorder);
    EXPECT_EQ(col.Pixel(49, 49), clRed);
}

// Sets each pen and brush property it depends on, so a second call draws exactly the same pixels.
// With not-XOR this is what undoes the first call: not(not(d xor p) xor p) is d again.
static void rubberFigures(TCanvas* c)
{
    c->Brush.Style = bsClear;
    c->Pen.Mode = pmNotXor;
    c->Pen.Style = psDot;
    c->Pen.Color = clBlack;
    c->Rectangle(3, 4, 40, 30);
    c->Pen.Color = clGreen;
    c->MoveTo(2, 20);
    c->LineTo(45, 20);
    c->Pen.Style = psSolid;
    c->MoveTo(10, 0);
    c->LineTo(10, 35);
    c->Rectangle(8, 18, 13, 23);
}

TEST(Canvas, NotXorDrawnTwiceRestoresTheImage)
{
    TBitmap b(48, 36);
    b.Canvas()->Brush.Color = clSilver;
    // The left 24 columns are silver and the rest white, so the figures cross two backgrounds.
    b.Canvas()->FillRect(Rect(0, 0, 24, 36));
    TBitmap before = b;
    rubberFigures(b.Canvas());
    EXPECT_NE(b.Image(), before.Image());
    // In each channel C0 xor 80 is 40, inverted BF; C0 xor 00 is C0, inverted 3F. Green over
    // silver therefore gives 3F BF 3F.
    EXPECT_EQ(b.Pixel(10, 2), TColor(0x3FBF3F)); // not-XOR of green over silver
    EXPECT_EQ(b.Pixel(32, 20), clGreen);          // over white: green (a dot)
    rubberFigures(b.Canvas());
    EXPECT_EQ(b.Image(), before.Image());

    // The same through a raster painter, as on a widget.
    QImage img(48, 36, QImage::Format_RGB32);
    img.fill(Qt::white);
    QImage orig = img;
    {
        // The inner block ends the painter before the image is read or painted again.
        QPainter p(&img);
        TCanvas c(&p);
        rubberFigures(&c);
    }
    // The mask removes the unused top byte of the RGB32 pixel.
    EXPECT_EQ(img.pixel(10, 2) & 0xFFFFFF, 0x008000u);
    EXPECT_NE(img, orig);
    {
        QPainter p(&img);
        TCanvas c(&p);
        rubberFigures(&c);
    }
    EXPECT_EQ(img, orig);
}

TEST(Canvas, SameFiguresOnImagesAndPainters)
{
    // Takes any canvas, so bitmap and painter get identical calls and the images can be compared
    // exactly.
    auto draw = [](TCanvas* c) {
        c->Brush.Color = clRed;
        c->Ellipse(2, 2, 17, 13);
        c->RoundRect(20, 2, 40, 20, 15, 15);
        c->Pen.Width = 3;
        c->MoveTo(3, 25);
        c->LineTo(30, 28);
    };
    TBitmap b(44, 32);
    draw(b.Canvas());
    QImage img(44, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TCanvas c(&p);
        draw(&c);
    }
    EXPECT_EQ(img, b.Image());
}

TEST(Canvas, AndOfRedOverSilver)
{
    TBitmap mask(2, 1, true);
    mask.SetPixel(0, 0, clBlack);
    auto check = [](TColor onBlack, TColor onWhite) {
        // A black mask pixel takes the text colour: red 0000FF and silver C0C0C0 leave 0000C0. A
        // white one takes the white background colour and leaves silver unchanged.
        EXPECT_EQ(onBlack, TColor(0x0000C0));
        EXPECT_EQ(onWhite, clSilver);
    };
    TBitmap b(2, 1);
    TCanvas* c = b.Canvas();
    c->Brush.Color = clSilver;
    c->FillRect(Rect(0, 0, 2, 1));
    c->SetTextColor(clRed);
    c->SetBkColor(clWhite);
    c->BitBlt(0, 0, 2, 1, mask, 0, 0, SRCAND);
    check(b.Pixel(0, 0), b.Pixel(1, 0));

    QImage img(2, 1, QImage::Format_RGB32);
    img.fill(ToQColor(clSilver));
    {
        QPainter p(&img);
        TCanvas pc(&p);
        // No background colour is set here; the expected silver shows that a new canvas starts
        // with white.
        pc.SetTextColor(clRed);
        pc.BitBlt(0, 0, 2, 1, mask, 0, 0, SRCAND);
    }
    check(FromRgb32(img.pixel(0, 0)), FromRgb32(img.pixel(1, 0)));
}

TEST(Canvas, DrawingOnAWidgetDuringPaint)
{
    // A paint box drawn by its parent, away from the parent's corner.
    QWidget parent;
    parent.resize(40, 30);
    TPaintBox box;
    box.SetParent(&parent);
    // The offset makes drawing in the parent's coordinates visible: it would land 7 to the right
    // and 5 down.
    box.SetBounds(7, 5, 20, 10);
    TBitmap mask(4, 1, true);
    mask.SetPixel(1, 0, clBlack);
    box.OnPaint = [&](TPaintBox* self) {
        TCanvas* c = self->Canvas();
        c->Brush.Color = clSilver;
        c->FillRect(Rect(0, 0, 20, 10));
        c->Pen.Mode = pmNotXor;
        c->MoveTo(0, 5);
        c->LineTo(20, 5);
        c->SetTextColor(clRed);
        c->BitBlt(2, 2, 4, 1, mask, 0, 0, SRCAND);
        c->Pen.Mode = pmCopy;
        c->Brush.Color = clBlack;
        c->Ellipse(12, 0, 17, 5);
    };
    // Grabs just the box's area, so the pixel positions below are those of the box.
    QImage shot = parent.grab(box.BoundsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(FromRgb32(shot.pixel(3, 5)), TColor(0x3F3F3F)); // not-XOR of black over silver
    // Mask pixel 1 is the black one and the copy starts at x 2, so red is combined at x 3.
    EXPECT_EQ(FromRgb32(shot.pixel(3, 2)), TColor(0x0000C0));
    EXPECT_EQ(FromRgb32(shot.pixel(2, 2)), clSilver);
    EXPECT_EQ(FromRgb32(shot.pixel(12, 0)), clSilver);
    // The top row of a 5-pixel disc has three pixels, x 13 to 15, and its corner at x 12 keeps the
    // silver.
    EXPECT_EQ(FromRgb32(shot.pixel(13, 0)), clBlack);
}

TEST(Canvas, ThirtyOnePatternPixelsOverThirtyTwo)
{
    // Each source pixel holds its position plus one, so a target pixel tells which source pixel it
    // came from.
    TBitmap src(31, 1);
    for (int x = 0; x < 31; ++x)
        src.SetPixel(x, 0, TColor(x + 1));
    TBitmap dst(32, 1);
    dst.Canvas()->StretchDraw(Rect(0, 0, 32, 1), src);
    int doubled = 0;
    for (int x = 0; x < 32; ++x) {
        int v = int(dst.Pixel(x, 0));
        ASSERT_GE(v, 1);
        if (x > 0) {
            int prev = int(dst.Pixel(x - 1, 0));
            // The source position may stay or go on by one; going back or skipping a pixel is an
            // error.
            ASSERT_TRUE(v == prev || v == prev + 1) << x;
            doubled += v == prev;
        }
    }
    EXPECT_EQ(doubled, 1);
    EXPECT_EQ(dst.Pixel(0, 0), TColor(1));
    EXPECT_EQ(dst.Pixel(31, 0), TColor(31));

    // A line pattern tile: 23 black of 31 become 24 of 32 (the doubled pixel is black).
    TBitmap pat(32, 1, true);
    for (int x = 0; x < 23; ++x)
        pat.SetPixel(x, 0, clBlack);
    TBitmap line(32, 3, true);
    line.Canvas()->CopyMode = SRCAND;
    // Takes 31 of the pattern's 32 columns and stretches its single row over three.
    line.Canvas()->StretchBlt(0, 0, 32, 3, pat, 0, 0, 31, 1, SRCAND);
    int black = 0;
    for (int x = 0; x < 32; ++x)
        black += line.Pixel(x, 1) == clBlack;
    EXPECT_EQ(black, 24);
}

TEST(Canvas, ShrinkingAMonochromeBitmapKeepsItsLines)
{
    TBitmap src(100, 100, true);
    for (int i = 0; i < 100; ++i) {
        src.SetPixel(37, i, clBlack);
        src.SetPixel(i, 51, clBlack);
    }
    TBitmap dst(25, 25, true);
    // Four source pixels become one in each direction, so column 37 lands in 37 / 4 = 9 and row 51
    // in 51 / 4 = 12. Simply picking one pixel in four could lose lines one pixel wide.
    dst.Canvas()->StretchDraw(Rect(0, 0, 25, 25), src);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(dst.Pixel(9, i), clBlack) << i;
        EXPECT_EQ(dst.Pixel(i, 12), clBlack) << i;
    }
    EXPECT_EQ(dst.Pixel(3, 3), clWhite);
}

TEST(Canvas, MirroringCopiesWithNegativeExtents)
{
    TBitmap src(5, 2, true);
    src.SetPixel(0, 0, clBlack);
    src.SetPixel(1, 1, clBlack);
    TBitmap lr(5, 2, true), tb(5, 2, true);
    // A negative source width starts at the right column, 4, and reads to the left; the next call
    // does the same upward from row 1.
    lr.Canvas()->StretchBlt(0, 0, 5, 2, src, 4, 0, -5, 2, SRCCOPY);
    tb.Canvas()->StretchBlt(0, 0, 5, 2, src, 0, 1, 5, -2, SRCCOPY);
    EXPECT_EQ(PixelText(lr, 0, 0, 5, 2), Rows({"....#", "...#."}));
    EXPECT_EQ(PixelText(tb, 0, 0, 5, 2), Rows({".#...", "#...."}));
}

TEST(Canvas, CopyModes)
{
    struct Case {
        TCopyMode mode;
        TColor onBlackSrc, onWhiteSrc;
    };
    // Destination silver everywhere; the source pixel black (left) or white (right).
    const Case cases[] = {
        {SRCCOPY, clBlack, clWhite},
        {SRCAND, clBlack, clSilver},
        {SRCPAINT, clSilver, clWhite},
        {NOTSRCCOPY, clWhite, clBlack},
        {DSTINVERT, 0x3F3F3F, 0x3F3F3F},
        {SRCINVERT, clSilver, 0x3F3F3F},
        {BLACKNESS, clBlack, clBlack},
        {WHITENESS, clWhite, clWhite},
    };
    // One black and one white pixel show both results of a raster operation in a single copy.
    // SRCINVERT, for example, leaves silver under black (C0 xor 00) and gives 3F under white (C0
    // xor FF).
    TBitmap src(2, 1, true);
    src.SetPixel(0, 0, clBlack);
    for (const Case& c : cases) {
        TBitmap b(2, 1);
        b.Canvas()->Brush.Color = clSilver;
        b.Canvas()->FillRect(Rect(0, 0, 2, 1));
        b.Canvas()->CopyMode = c.mode;
        b.Canvas()->Draw(0, 0, src);
        EXPECT_EQ(b.Pixel(0, 0), c.onBlackSrc) << std::hex << c.mode;
        EXPECT_EQ(b.Pixel(1, 0), c.onWhiteSrc) << std::hex << c.mode;
    }
}

TEST(Canvas, MappingModes)
{
    TCanvas c;
    QImage img(10, 10, QImage::Format_RGB32);
    c.AttachImage(&img, 300, 300);
    c.SetMapMode(MM_LOMETRIC); // 0.1 mm, y upward
    // 254 units of 0.1 mm are one inch, which is 300 pixels at this resolution; the negative y
    // comes out positive.
    EXPECT_EQ(c.LPtoDP({254, -254}), Point(300, 300));
    // 100 units are 118.11 pixels. The next case, 11.8, gives 12, so results are rounded and not
    // cut off.
    EXPECT_EQ(c.LPtoDP({100, -100}), Point(118, 118));
    EXPECT_EQ(c.LPtoDP({10, 10}), Point(12, -12));

    // The card's screen view: 4 units a pixel, y upward, origin 25 pixels in.
    c.AttachImage(&img, 96, 96);
    c.SetMapMode(MM_ISOTROPIC);
    c.SetWindowExt(4, 4);
    c.SetViewportExt(1, -1);
    c.SetWindowOrg(0, 0);
    c.SetViewportOrg(25, 25);
    // 100 / 4 + 25 = 50 across and 200 / 4 + 25 = 75 down.
    EXPECT_EQ(c.LPtoDP({100, -200}), Point(50, 75));
    EXPECT_EQ(c.DPtoLP({50, 75}), Point(100, -200));
    // Isotropic takes the smaller scale for both axes.
    c.SetViewportExt(2, -1);
    // x could scale by 2/4 but y only by 1/4, so both use 1/4: 8 / 4 + 25 = 27. The viewport
    // extent reads back with the reduced x.
    EXPECT_EQ(c.LPtoDP({8, -8}), Point(27, 27));
    EXPECT_EQ(c.ViewportExt(), Point(1, -1));

    // The preview's anisotropic path: window 40 x 100, viewport 250 x 250.
    c.SetMapMode(MM_ANISOTROPIC);
    c.SetWindowExt(40, 100);
    c.SetViewportExt(250, 250);
    c.SetViewportOrg(0, 0);
    // Each axis keeps its own scale: 4 * 250 / 40 and 10 * 250 / 100 are both 25.
    EXPECT_EQ(c.LPtoDP({4, 10}), Point(25, 25));
    // In this mode logical and device units are the same, although the extents above were set
    // before.
    c.SetMapMode(MM_TEXT);
    EXPECT_EQ(c.LPtoDP({4, 10}), Point(4, 10));
}

TEST(Canvas, FiguresFollowTheMapping)
{
    TBitmap b(20, 20, true);
    TCanvas* c = b.Canvas();
    c->SetMapMode(MM_ANISOTROPIC);
    c->SetWindowExt(1, 1);
    c->SetViewportExt(2, 2);
    c->Brush.Color = clBlack;
    // Doubled, the rectangle covers columns 2 to 5 and rows 2 to 3.
    c->FillRect(Rect(1, 1, 3, 2));
    EXPECT_EQ(PixelText(b, 0, 0, 8, 5), Rows({"........", "........", "..####..", "..####..", "........"}));
    // The clip rectangle is reported in logical units, so 20 pixels read as 10.
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 10, 10));
}

TEST(Canvas, TextIsUprightUnderAYFlipAndScalesWithTheMapping)
{
    auto render = [](bool flipped) {
        TBitmap b(60, 40, true);
        TCanvas* c = b.Canvas();
        c->Font.Name = "Arial";
        c->Font.Height = -24;
        c->Brush.Style = bsClear;
        if (flipped) {
            c->SetMapMode(MM_ISOTROPIC);
            c->SetWindowExt(2, 2);
            c->SetViewportExt(1, -1);
            c->SetViewportOrg(5, 5);
            // The mapping halves sizes, so 48 logical units give the same 24 pixels as the plain
            // case; the viewport origin stands in for the offset of 5.
            c->Font.Height = -48;
            c->TextOut(0, 0, "Fp");
        } else {
            c->TextOut(5, 5, "Fp");
        }
        return b;
    };
    TBitmap plain = render(false), flipped = render(true);
    EXPECT_EQ(plain.Image(), flipped.Image());
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            black += plain.Pixel(x, y) == clBlack;
    EXPECT_GT(black, 20);
    // The "F" stands upright: ink in its top rows at the left.
    bool topInk = false;
    for (int y = 5; y < 12; ++y)
        topInk |= plain.Pixel(8, y) == clBlack;
    EXPECT_TRUE(topInk);

    // A mapping that doubles coordinates doubles the text.
    TBitmap d(10, 10);
    TCanvas* dc = d.Canvas();
    dc->Font.Name = "Arial";
    dc->Font.SetSize(7);
    // 7 points at 96 dots an inch are 9.33 pixels. The minus sign marks the height of the
    // characters rather than of the cell.
    EXPECT_EQ(dc->Font.Height, -9);
    int h1 = dc->DeviceFont().pixelSize();
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(1, 1);
    dc->SetViewportExt(2, 2);
    EXPECT_EQ(dc->DeviceFont().pixelSize(), 2 * h1);
    // The text is measured with the doubled font and converted back, so rounding may shift the
    // result by one.
    int logical = dc->TextHeight("Ag");
    dc->SetMapMode(MM_TEXT);
    EXPECT_NEAR(logical, dc->TextHeight("Ag"), 1); // measured back in logical units
}

TEST(Canvas, TextOnAMonochromeBitmapIsCrisp)
{
    TBitmap b(80, 20, true);
    TCanvas* c = b.Canvas();
    c->Font.Name = "Arial";
    c->Font.SetSize(7);
    c->Brush.Style = bsClear;
    c->TextOut(2, 2, "R12");
    EXPECT_GT(c->TextWidth("R12"), 10);
    EXPECT_GT(c->TextHeight("R12"), 8);
    // TextOut leaves the pen at the right end of the text with y unchanged, ready for text that
    // continues the line.
    EXPECT_EQ(c->PenPos(), Point(2 + c->TextWidth("R12"), 2));
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            black += b.Pixel(x, y) == clBlack;
    EXPECT_GT(black, 10);
    // Opaque background fills the text box with the brush colour.
    TBitmap o(80, 20);
    o.Canvas()->Brush.Color = clSilver;
    o.Canvas()->TextOut(0, 0, "R");
    // The corner of the text box is background, so it shows the brush colour and not the letter.
    EXPECT_EQ(o.Pixel(0, 0), clSilver);
}

TEST(Canvas, ClipRectLimitsDrawing)
{
    TBitmap b(10, 10, true);
    TCanvas* c = b.Canvas();
    c->SetClipRect(Rect(2, 2, 5, 5));
    c->Brush.Color = clBlack;
    c->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(b.Pixel(2, 2), clBlack);
    EXPECT_EQ(b.Pixel(4, 4), clBlack);
    // Like other rectangles, the clip leaves out its right and bottom edges.
    EXPECT_EQ(b.Pixel(5, 5), clWhite);
    EXPECT_EQ(b.Pixel(1, 2), clWhite);
    EXPECT_EQ(c->ClipRect(), Rect(2, 2, 5, 5));
    c->ResetClipRect();
    c->FillRect(Rect(0, 0, 10, 10));
    // The corner was outside the old clip; filling it now shows that the limit is really gone.
    EXPECT_EQ(b.Pixel(9, 9), clBlack);
}

// Small screen text (the card's 8-pixel sender lines) is evenly spaced: each
// glyph advances by whole pixels, so a row of equal letters shows them at
// one distance ("Mül er" had gaps of one and two pixels in turn).
TEST(Canvas, SmallScreenTextIsEvenlySpaced)
{
    for (int height : {-8, -11, -13})
        for (const QString letter : {"l", "i", "I", "1"}) {
            SCOPED_TRACE(testing::Message() << height << " " << letter.toStdString());
            const QString text = letter.repeated(12);
            QImage img(200, 20, QImage::Format_RGB32);
            img.fill(Qt::white);
            TCanvas c(&img);
            c.Font.Name = "Arial";
            c.Font.Height = height;
            c.TextOut(2, 2, text);
            // Holds only if each letter advances by whole pixels; fractional advances would be
            // rounded once over the full text.
            EXPECT_EQ(c.TextWidth(text), 12 * c.TextWidth(letter));
            // Where each letter's ink begins.
            QList<int> starts;
            bool ink = false;
            for (int x = 0; x < img.width(); ++x) {
                bool col = false;
                for (int y = 0; y < img.height(); ++y)
                    col = col || qGray(img.pixel(x, y)) < 128;
                // A letter begins where a column with ink follows one without.
                if (col && !ink)
                    starts << x;
                ink = col;
            }
            // Fewer than twelve starts would mean that neighbouring letters touch, and the
            // distances below would mean nothing.
            ASSERT_EQ(starts.size(), 12);
            for (int k = 1; k < starts.size(); ++k)
                EXPECT_EQ(starts[k] - starts[k - 1], c.TextWidth(letter)) << k;
        }
}

TEST(Canvas, VectorDevicesDrawOnlyTheInkOfAndCopies)
{
    TBitmap sym(4, 1, true);
    sym.SetPixel(0, 0, clBlack);
    QPicture pic;
    {
        // The recording is complete once this painter ends, so playback waits until after the
        // block.
        QPainter p(&pic);
        TCanvas c(&p);
        ASSERT_TRUE(c.IsVectorDevice());
        // A recorded picture cannot look at the page below it, so AND is drawn as its black pixels
        // alone.
        c.StretchDIBits(0, 0, 4, 1, sym, 0, 0, 4, 1, SRCAND);
    }
    QImage page(4, 1, QImage::Format_RGB32);
    page.fill(ToQColor(clRed));
    {
        QPainter p(&page);
        p.drawPicture(0, 0, pic);
    }
    EXPECT_EQ(FromRgb32(page.pixel(0, 0)), clBlack);
    // The white source pixel paints nothing and the red page stays visible.
    EXPECT_EQ(FromRgb32(page.pixel(1, 0)), clRed);
}

TEST(Canvas, Colours)
{
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    // clGreen is half intensity, 128, and not Qt's brighter green of 255.
    EXPECT_EQ(ToQColor(clGreen), QColor(0, 128, 0));
    EXPECT_EQ(FromQColor(QColor(255, 0, 255)), clFuchsia);
    // Three different bytes, so a swap of red and blue in one of the two conversions would show.
    EXPECT_EQ(FromRgb32(ToRgb32(0x123456)), TColor(0x123456));
}
