#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "PixelText.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "support/BmpBuilder.h"
#include "support/TestEnv.h"

namespace {

using testenv::makeBmp;

// Puts a little-endian number together from any offset. The uchar casts keep bytes of 0x80 and
// above from being sign-extended into the upper bits.
uint32_t at32(const QByteArray& d, int i)
{
    return uint32_t(uchar(d[i])) | uint32_t(uchar(d[i + 1])) << 8 | uint32_t(uchar(d[i + 2])) << 16 |
           uint32_t(uchar(d[i + 3])) << 24;
}

}

TEST(BmpFile, OneBitLayout)
{
    TBitmap b(17, 5, true);
    b.SetPixel(0, 0, clBlack);  // top-left
    b.SetPixel(16, 4, clBlack); // bottom-right
    QByteArray d = EncodeMonoBmp(b);
    // 14 bytes of file header, 40 of info header and two palette entries of 4 make 62. A row of 17
    // bits is padded to 4 bytes, so five rows add 20.
    ASSERT_EQ(d.size(), 62 + 4 * 5);
    EXPECT_EQ(d.left(2), QByteArray("BM"));
    EXPECT_EQ(at32(d, 2), 82u);
    EXPECT_EQ(at32(d, 6), 0u);
    EXPECT_EQ(at32(d, 10), 62u);
    EXPECT_EQ(at32(d, 14), 40u);
    EXPECT_EQ(at32(d, 18), 17u);
    EXPECT_EQ(at32(d, 22), 5u); // positive: bottom-up
    // Two 16-bit fields read at once: planes in the low half, bits a pixel in the high half.
    EXPECT_EQ(at32(d, 26), 0x00010001u); // one plane, one bit
    EXPECT_EQ(at32(d, 30), 0u);
    EXPECT_EQ(at32(d, 34), 20u);
    EXPECT_EQ(at32(d, 54), 0x00000000u); // black
    EXPECT_EQ(at32(d, 58), 0x00FFFFFFu); // white
    // First stored row is the bottom one: pixel 16 black, padding bits and bytes zero.
    EXPECT_EQ(QByteArray(d.constData() + 62, 4), QByteArray("\xFF\xFF\x00\x00", 4));
    // Last stored row is the top one: pixel 0 black, pixel 16 white.
    EXPECT_EQ(QByteArray(d.constData() + 62 + 16, 4), QByteArray("\x7F\xFF\x80\x00", 4));
    EXPECT_EQ(EncodeMonoBmp(b), d); // same bytes every time
}

TEST(BmpFile, RoundTripThroughAFile)
{
    TBitmap b(41, 41, true);
    b.Canvas()->Rectangle(4, 4, 36, 36);
    QString path = testenv::freshDir("bmp") + "/1.BMP";
    b.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_TRUE(back.Monochrome());
    EXPECT_EQ(PixelText(back, 0, 0, 41, 41), PixelText(b, 0, 0, 41, 41));

    // A colour bitmap is saved in the 1-bit form.
    TBitmap col(3, 1);
    // Silver is not pure white, so it is stored as black.
    col.SetPixel(1, 0, clSilver);
    col.SaveToFile(path);
    TBitmap colBack;
    colBack.LoadFromFile(path);
    EXPECT_EQ(PixelText(colBack, 0, 0, 3, 1), Rows({".#."}));
}

TEST(BmpFile, ReadsTheOtherForms)
{
    // The pattern changes when it is flipped or mirrored, so a wrong row order or bit order cannot
    // pass unnoticed.
    auto pattern = [](int x, int y) { return (x + 2 * y) % 3 == 0; }; // true: black
    std::string expect;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 11; ++x)
            expect += pattern(x, y) ? '#' : '.';
        expect += '\n';
    }
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The palettes put white at index 0 in some cases and at index 1 in others. A reader that took
    // the index for the colour would come out inverted.
    const uint32_t white = 0xFFFFFF, silver = 0xC0C0C0;
    const Case cases[] = {
        {"1 bit, white first", makeBmp(11, 4, 1, false, {white, 0}, [&](int x, int y) { return pattern(x, y) ? 1u : 0u; })},
        {"1 bit, top-down", makeBmp(11, 4, 1, true, {0, white}, [&](int x, int y) { return pattern(x, y) ? 0u : 1u; })},
        {"4 bit", makeBmp(11, 4, 4, false, {silver, white, 0}, [&](int x, int y) { return pattern(x, y) ? 0u : 1u; })},
        {"8 bit, top-down", makeBmp(11, 4, 8, true, {white, 0x0000FF}, [&](int x, int y) { return pattern(x, y) ? 1u : 0u; })},
        {"24 bit", makeBmp(11, 4, 24, false, {}, [&](int x, int y) { return pattern(x, y) ? 0x808080u : white; })},
    };
    for (const Case& c : cases) {
        TBitmap b;
        QString error;
        ASSERT_TRUE(DecodeBmp(c.data, "x.bmp", b, &error)) << c.name << ": " << error.toStdString();
        // The inks differ (black, silver, red, grey); reduced to one bit they all turn black and
        // can share one expected picture.
        b.SetMonochrome(true);
        EXPECT_EQ(PixelText(b, 0, 0, 11, 4), expect) << c.name;
    }
}

TEST(BmpFile, BadFilesAreRefusedWithAMessage)
{
    QByteArray good = makeBmp(8, 8, 1, false, {0, 0xFFFFFF}, [](int, int) { return 1u; });
    QByteArray huge = good;
    // Byte 18 is the lowest byte of the width: 0x3001 = 12289, while the pixel data stays that of
    // an 8 x 8 picture.
    huge[18] = char(0x01);
    huge[19] = char(0x30); // width 12289
    QByteArray zero = good;
    // The width of 8 fits in its lowest byte, so clearing that byte makes the width 0.
    zero[18] = 0;
    struct Case {
        const char* name;
        QByteArray data;
        const char* words;
    };
    const Case cases[] = {
        {"not a bmp", QByteArray("GIF89a........................................"), "keine gültige"},
        {"empty", QByteArray(), "keine gültige"},
        {"header cut", good.left(20), "unvollständig"},
        {"rows cut", good.left(good.size() - 3), "unvollständig"},
        {"too large", huge, "zu groß"},
        {"no width", zero, "keine gültige"},
    };
    for (const Case& c : cases) {
        // The odd size of 3 x 3 serves as a marker: if it is still there after the refusal, the
        // target was not touched.
        TBitmap b(3, 3, true);
        QString error;
        EXPECT_FALSE(DecodeBmp(c.data, "Teil.BMP", b, &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.words))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains("Teil.BMP")) << c.name;
        EXPECT_EQ(b.Width(), 3) << c.name; // nothing half-built
    }
    QString path = testenv::freshDir("bad") + "/bad.BMP";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BMxx");
    f.close();
    TBitmap b;
    EXPECT_THROW(b.LoadFromFile(path), EInvalidGraphic);
    // A missing file raises the same exception type as a damaged one, so one handler covers both.
    EXPECT_THROW(b.LoadFromFile(path + ".missing"), EInvalidGraphic);
    // An empty bitmap cannot be saved, even though the path itself can be written.
    EXPECT_THROW(TBitmap().SaveToFile(path), EInOutError);
}

// One symbol in every depth the format has, as other programs write it:
// each file reads as the same black-on-white drawing. Transparent pixels
// (alpha 0) are white whatever their colour; without an alpha mask the
// fourth byte of a 32-bit pixel is no alpha.
TEST(BmpFile, EveryDepthReadsAsTheSameSymbol)
{
    using testenv::BmpForm;
    const int W = 13, H = 7;
    auto ink = [](int x, int y) { return (x * 3 + y) % 4 == 0 || y == 3; }; // true: black
    std::string expect;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            expect += ink(x, y) ? '#' : '.';
        expect += '\n';
    }
    // Builds a form from a depth, a palette and a function that turns "ink or not" into the stored
    // pixel value. That value is a palette index up to 8 bits and a colour above.
    auto form = [&](int bpp, std::vector<uint32_t> palette, std::function<uint32_t(bool)> of) {
        BmpForm s;
        s.w = W, s.h = H, s.bpp = bpp, s.palette = std::move(palette);
        // Both functions are captured by value because the returned form outlives this call.
        s.value = [of, ink](int x, int y) { return of(ink(x, y)); };
        return s;
    };
    const uint32_t white = 0xFFFFFF;
    BmpForm rle8 = form(8, {white, 0x000080}, [](bool b) { return b ? 1u : 0u; });
    rle8.rle8 = true;
    // 0x8410 is a medium grey in 5-6-5, with half intensity in each channel.
    BmpForm rgb565 = form(16, {}, [](bool b) { return b ? 0x8410u : 0xFFFFu; });
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    // Paper is black with alpha 0. A reader that ignored alpha would turn the whole picture black.
    BmpForm alpha = form(32, {}, [](bool b) { return b ? 0xFF202020u : 0x00000000u; });
    alpha.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    alpha.v5 = true;
    BmpForm alphaBehind = alpha;
    // Same pixels and masks; what changes is where the masks stand, behind the header instead of
    // in it.
    alphaBehind.v5 = false;
    struct Case {
        const char* name;
        BmpForm form;
    };
    const Case cases[] = {
        {"1 bit", form(1, {white, 0}, [](bool b) { return b ? 1u : 0u; })},
        {"4 bit", form(4, {0xC0C0C0, white, 0}, [](bool b) { return b ? 0u : 1u; })},
        {"8 bit", form(8, {0x102030, white}, [](bool b) { return b ? 0u : 1u; })},
        {"8 bit RLE", rle8},
        {"16 bit 5-5-5", form(16, {}, [](bool b) { return b ? 0x0421u : 0x7FFFu; })},
        {"16 bit 5-6-5", rgb565},
        {"24 bit", form(24, {}, [](bool b) { return b ? 0x808080u : 0xFFFFFFu; })},
        {"32 bit without alpha", form(32, {}, [](bool b) { return b ? 0x00000000u : 0x00FFFFFFu; })},
        {"32 bit with alpha", alpha},
        {"32 bit with alpha, masks behind the header", alphaBehind},
    };
    for (const Case& c : cases) {
        TBitmap b;
        QString error;
        ASSERT_TRUE(DecodeBmp(testenv::makeBmp(c.form), "x.bmp", b, &error)) << c.name << ": " << error.toStdString();
        b.SetMonochrome(true);
        EXPECT_EQ(PixelText(b, 0, 0, W, H), expect) << c.name;
    }
}

TEST(BmpFile, RunLengthSkipsStayWhiteAndCutRunsAreRefused)
{
    // 4 x 2, 8-bit runs: row 0 (the bottom) "1 skip 2 1", then the picture ends.
    auto file = [](const QByteArray& runs) {
        testenv::BmpForm s;
        s.w = 4, s.h = 2, s.bpp = 8, s.palette = {0xFFFFFF, 0};
        s.value = [](int, int) { return 0u; };
        s.rle8 = true;
        QByteArray d = testenv::makeBmp(s);
        // One byte is enough as long as header and palette stay below 256 bytes; here the palette
        // has two entries.
        const int off = int(uchar(d[10]));
        // Keeps the header and palette and puts the hand-written runs in place of the generated
        // pixel data.
        return d.left(off) + runs;
    };
    TBitmap b;
    QString error;
    // 01 01 is one pixel of colour 1, 00 02 02 00 moves two to the right and none up, 01 01 is one
    // more pixel and 00 01 ends the picture. The bottom row becomes "#..#" and the top row is
    // never written.
    ASSERT_TRUE(DecodeBmp(file(QByteArray("\x01\x01\x00\x02\x02\x00\x01\x01\x00\x01", 10)), "r.bmp", b, &error))
        << error.toStdString();
    b.SetMonochrome(true);
    EXPECT_EQ(PixelText(b, 0, 0, 4, 2), Rows({"....", "#..#"}));
    // 00 05 announces five literal pixels, but one byte follows.
    EXPECT_FALSE(DecodeBmp(file(QByteArray("\x00\x05\x01", 3)), "r.bmp", b, &error));
    EXPECT_TRUE(error.contains("unvollständig")) << error.toStdString();
    // A compression the program does not read: a clear message.
    QByteArray jpeg = file(QByteArray("\x00\x01", 2));
    // The compression field of the info header starts at byte 30.
    jpeg[30] = 4;
    EXPECT_FALSE(DecodeBmp(jpeg, "j.bmp", b, &error));
    EXPECT_TRUE(error.contains("nicht unterstützt")) << error.toStdString();
}

// Runs and 1-bit rows go into the picture whole bytes at a time: runs that
// start and end inside bytes, runs longer than a row of bytes, 4-bit runs
// whose two colours alternate from an odd column, 1-bit colour tables of
// every kind, widths that end inside a byte. Each reads as its pixels say.
TEST(BmpFile, RunsAndOneBitRowsReadAsTheirPixels)
{
    using testenv::BmpForm;
    const uint32_t white = 0xFFFFFF, navy = 0x000080;
    struct Case {
        const char* name;
        QByteArray file;
        int w, h;
        std::function<bool(int, int)> black;
    };
    auto form = [](int w, int h, int bpp, std::vector<uint32_t> palette, std::function<uint32_t(int, int)> value,
                   bool rle8) {
        BmpForm s;
        s.w = w, s.h = h, s.bpp = bpp, s.palette = std::move(palette), s.value = std::move(value), s.rle8 = rle8;
        return testenv::makeBmp(s);
    };
    // Runs as long as the row's number plus 3, alternating.
    auto stripes = [](int x, int y) { return uint32_t((x / (y + 3)) % 2); };
    auto bits = [](int x, int y) { return uint32_t((x * 7 + y * 3) % 5 < 2); };
    // 10 x 1 in 4-bit runs: 7 pixels from column 0, 3 from column 7, each
    // run's first pixel of colour 1 (black), its second of colour 0.
    QByteArray rle4 = form(10, 1, 8, {white, 0}, [](int, int) { return 0u; }, true);
    rle4 = rle4.left(int(uchar(rle4[10]))) + QByteArray("\x07\x10\x03\x10\x00\x01", 6);
    rle4[28] = 4;
    rle4[30] = 2;
    const Case cases[] = {
        {"8-bit runs inside and across bytes", form(61, 9, 8, {white, navy}, stripes, true), 61, 9,
         [&](int x, int y) { return stripes(x, y) == 1; }},
        {"8-bit runs longer than 255",
         form(1000, 2, 8, {white, navy}, [](int x, int) { return x >= 3 && x < 997 ? 1u : 0u; }, true), 1000, 2,
         [](int x, int) { return x >= 3 && x < 997; }},
        {"4-bit runs from an odd column", rle4, 10, 1, [](int x, int) { return x == 7 || (x < 7 ? x % 2 == 0 : x == 9); }},
        {"1 bit, white first", makeBmp(21, 5, 1, false, {white, 0}, bits), 21, 5, [&](int x, int y) { return bits(x, y) == 1; }},
        {"1 bit, black first, top-down", makeBmp(600, 3, 1, true, {0, white}, bits), 600, 3,
         [&](int x, int y) { return bits(x, y) == 0; }},
        {"1 bit, both white", makeBmp(13, 2, 1, false, {white, white}, bits), 13, 2, [](int, int) { return false; }},
        {"1 bit, both coloured", makeBmp(13, 2, 1, false, {navy, 0x00FE00}, bits), 13, 2, [](int, int) { return true; }},
        {"1 bit, one colour in the table", makeBmp(9, 2, 1, false, {white}, bits), 9, 2,
         [&](int x, int y) { return bits(x, y) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b;
        QString error;
        ASSERT_TRUE(DecodeBmp(c.file, "x.bmp", b, &error)) << error.toStdString();
        ASSERT_TRUE(b.Monochrome());
        ASSERT_EQ(b.Width(), c.w);
        ASSERT_EQ(b.Height(), c.h);
        std::string expect;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x)
                expect += c.black(x, y) ? '#' : '.';
            expect += '\n';
        }
        EXPECT_EQ(PixelText(b, 0, 0, c.w, c.h), expect);
        // The bits past the last pixel are white, as in every new bitmap.
        const uchar last = b.Image().constScanLine(0)[(c.w - 1) / 8];
        if (c.w % 8) {
            EXPECT_EQ(last | uchar(0xFF << (8 - c.w % 8)), 0xFF);
        }
    }
}
