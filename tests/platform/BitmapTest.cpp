/*
 * Checks TBitmap as a pixel store: size changes, conversion between colour and one bit, raw bit
 * export and import, and copies between the two kinds. Small bitmaps are compared as rows of text,
 * where # is black and a dot is white. The larger cases compare two routes to the same picture
 * instead of listing pixels.
 */
#include <gtest/gtest.h>

#include "PixelText.h"
#include "platform/Bitmap.h"

TEST(Bitmap, NewBitmapsAreWhiteAndResizingKeepsTheTopLeft)
{
    for (bool mono : {true, false}) {
        TBitmap b(3, 2, mono);
        EXPECT_EQ(PixelText(b, 0, 0, 3, 2), Rows({"...", "..."}));
        b.SetPixel(0, 0, clBlack);
        b.SetPixel(2, 1, clBlack);
        // Growing adds white to the right and below; the two black pixels stay where they were.
        b.SetSize(12, 3);
        EXPECT_EQ(PixelText(b, 0, 0, 12, 3), Rows({"#...........", "..#.........", "............"})) << mono;
        b.SetWidth(2);
        b.SetHeight(1);
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(PixelText(b, 0, 0, 2, 1), Rows({"#."}));
        EXPECT_EQ(b.Monochrome(), mono);
        // Width is now 2, so x = 2 lies just outside and reads as CLR_INVALID instead of a colour.
        EXPECT_EQ(b.Pixel(2, 0), CLR_INVALID);
    }
    TBitmap empty;
    empty.SetSize(0, 5);
    EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap, MonochromeKeepsOnlyPureWhite)
{
    TBitmap b(5, 1);
    // The third colour is one step away from white in a single channel and still has to turn
    // black.
    const TColor colours[] = {clWhite, clSilver, 0xFEFFFF, clRed, clBlack};
    for (int x = 0; x < 5; ++x)
        b.SetPixel(x, 0, colours[x]);
    b.SetMonochrome(true);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(PixelText(b, 0, 0, 5, 1), Rows({".####"}));
    b.SetMonochrome(false);
    EXPECT_EQ(b.Pixel(0, 0), clWhite);
    // The conversion loses the shade: silver became black and does not come back.
    EXPECT_EQ(b.Pixel(1, 0), clBlack);
}

TEST(Bitmap, DeviceDependentBits)
{
    // 17 x 5: two words a row, 4 bytes, 20 bytes in all.
    TBitmap b(17, 5, true);
    b.SetPixel(0, 0, clBlack);
    b.SetPixel(16, 1, clBlack);
    b.SetPixel(9, 4, clBlack);
    QByteArray bits = b.GetBitmapBits();
    ASSERT_EQ(bits.size(), 20);
    EXPECT_EQ(TBitmap::DDBByteCount(17, 5), 20);
    auto byte = [&](int i) { return int(uchar(bits[i])); };
    EXPECT_EQ(byte(0), 0x7F); // leftmost pixel in the most significant bit, 0 black
    EXPECT_EQ(byte(1), 0xFF);
    EXPECT_EQ(byte(2) & 0x80, 0x80); // pixel 16 of row 0 white
    EXPECT_EQ(byte(4 + 2) & 0x80, 0x00); // pixel 16 of row 1 black
    // Row 4 starts at byte 16. Pixel 9 is the second bit of the next byte, and clearing it gives
    // 1011 1111, or 0xBF.
    EXPECT_EQ(byte(16 + 1), 0xBF);   // pixel 9 of row 4
    TBitmap back;
    ASSERT_TRUE(back.SetBitmapBits(17, 5, bits));
    EXPECT_EQ(PixelText(back, 0, 0, 17, 5), PixelText(b, 0, 0, 17, 5));
    EXPECT_FALSE(back.SetBitmapBits(17, 6, bits)); // too few bytes: refused, unchanged
    EXPECT_EQ(back.Height(), 5);

    // The symbol editor's largest symbol.
    TBitmap big(261, 261, true);
    // 7 and 261 have no common factor, so each row and each column gets exactly one black pixel.
    for (int i = 0; i < 261; ++i)
        big.SetPixel(i, (i * 7) % 261, clBlack);
    QByteArray bigBits = big.GetBitmapBits();
    // 261 pixels need 17 words, or 34 bytes, a row; 34 * 261 = 8874.
    EXPECT_EQ(bigBits.size(), 8874);
    TBitmap big2;
    ASSERT_TRUE(big2.SetBitmapBits(261, 261, bigBits));
    EXPECT_EQ(big2.GetBitmapBits(), bigBits);
    EXPECT_EQ(PixelText(big2, 0, 0, 261, 261), PixelText(big, 0, 0, 261, 261));
}

TEST(Bitmap, MonochromeSourcesTakeTheCanvasColours)
{
    TBitmap sym(2, 1, true);
    sym.SetPixel(0, 0, clBlack);
    TBitmap dst(2, 1);
    TCanvas* c = dst.Canvas();
    // The memory-context copy: black pixels in the text colour, white in the background colour.
    c->SetTextColor(clRed);
    // Both differ from black and white, so a copy that ignored the canvas colours would show.
    c->SetBkColor(clSilver);
    c->BitBlt(0, 0, 2, 1, sym, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Pixel(0, 0), clRed);
    EXPECT_EQ(dst.Pixel(1, 0), clSilver);
    // Draw shows a monochrome bitmap black on white.
    c->Draw(0, 0, sym);
    EXPECT_EQ(dst.Pixel(0, 0), clBlack);
    EXPECT_EQ(dst.Pixel(1, 0), clWhite);
    // Colour onto monochrome: pure white stays white.
    TBitmap col(2, 1);
    col.SetPixel(0, 0, clSilver);
    TBitmap mono(2, 1, true);
    mono.Canvas()->Draw(0, 0, col);
    EXPECT_EQ(mono.Pixel(0, 0), clBlack);
    EXPECT_EQ(mono.Pixel(1, 0), clWhite);
}

TEST(Bitmap, CopyRectWithinOneBitmapReadsTheOldPixels)
{
    TBitmap b(6, 1, true);
    b.SetPixel(0, 0, clBlack);
    b.SetPixel(1, 0, clBlack);
    // Source and target overlap by three pixels. A copy that read pixels it had just written would
    // spread the black to x = 4 and give "#####." instead.
    b.Canvas()->CopyRect(Rect(1, 0, 5, 1), *b.Canvas(), Rect(0, 0, 4, 1));
    EXPECT_EQ(PixelText(b, 0, 0, 6, 1), Rows({"###..."}));
}

TEST(Bitmap, ImagesWithAlphaAreLaidOnWhite)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    // Black with alpha 0: its colour must not show through.
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    img.setPixel(1, 0, qRgba(255, 0, 0, 255));
    TBitmap b = TBitmap::FromImage(img);
    EXPECT_EQ(b.Pixel(0, 0), clWhite);
    EXPECT_EQ(b.Pixel(1, 0), clRed);
    EXPECT_EQ(b.ToImage().pixel(1, 0), qRgb(255, 0, 0));
}

TEST(Bitmap, MonochromeCopiesAtAnyBitOffsetMatchTheColourPath)
{
    // A width of 37 fills neither whole bytes nor whole words, so each row ends inside a byte.
    TBitmap src(37, 9, true);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            if ((x * 7 + y * 3) % 5 < 2)
                src.SetPixel(x, y, clBlack);
    // 0 and 8 start on a byte boundary, 3 and 13 inside a byte. The widest case ends at 13 + 37 =
    // 50, so nothing is clipped at 60.
    for (int offset : {0, 3, 8, 13}) {
        for (TCopyMode mode : {SRCCOPY, SRCAND, NOTSRCCOPY}) {
            TBitmap mono(60, 12, true), col(60, 12);
            for (TBitmap* b : {&mono, &col}) {
                b->SetPixel(offset + 2, 3, clBlack);
                b->Canvas()->CopyMode = mode;
                b->Canvas()->Draw(offset, 1, src);
            }
            // The colour copy is reduced to one bit only after drawing, which makes it the
            // reference for the direct one-bit copy.
            col.SetMonochrome(true);
            EXPECT_EQ(PixelText(mono, 0, 0, 60, 12), PixelText(col, 0, 0, 60, 12)) << offset << " " << std::hex << mode;
        }
    }
}
