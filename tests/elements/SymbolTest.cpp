/*
 * Checks how symbol bitmaps are cropped, turned, mirrored, shifted and probed for pin ends, first
 * through the free functions and then through a part that holds a symbol. The crop is compared
 * with a slow pixel-by-pixel model, so a change to the crop rule has to be made in the model and
 * in the written-out expectations as well. Bitmaps are turned into text rows by All, which makes
 * each comparison cover size and content together. The part tests share a fixture whose main
 * window records the messages it receives, so they can also tell when a part reports a change and
 * when it stays silent.
 */
#include <QFile>
#include <cstring>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../platform/PixelText.h"
#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "elements/Symbol.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "support/BmpBuilder.h"
#include "support/TestEnv.h"
#include "support/Mouse.h"

namespace {

// A monochrome bitmap drawn as rows of '#' (black) and '.' (white).
TBitmap FromRows(std::initializer_list<const char*> rows)
{
    // The first row sets the width for all of them. Each further row must be at least that long,
    // because r[x] is read up to w; anything beyond w is dropped. An empty list gives a 0 x 0
    // bitmap.
    const int h = int(rows.size());
    const int w = h ? int(std::strlen(*rows.begin())) : 0;
    TBitmap b(w, h, true);
    int y = 0;
    for (const char* r : rows) {
        for (int x = 0; x < w; ++x)
            if (r[x] == '#')
                b.SetPixel(x, y, clBlack);
        ++y;
    }
    return b;
}

// Rows are ended by a line break, so the text gives away the size too: a 4 x 1 and a 1 x 4 bitmap
// with the same pixels compare as different.
std::string All(const TBitmap& b)
{
    return PixelText(b, 0, 0, b.Width(), b.Height());
}

TEST(Symbol, TrimKeepsTheFourPixelGridAtLeftAndTop)
{
    // The block covers columns 5 to 9 and rows 2 to 7. Left 5 rounds down to 4 and top 2 to 0,
    // while right and bottom stay exact: 9 - 4 + 1 = 6 wide, 7 - 0 + 1 = 8 high.
    TBitmap b(12, 10, true);
    for (int y = 2; y <= 7; ++y)
        for (int x = 5; x <= 9; ++x)
            b.SetPixel(x, y, clBlack);
    EXPECT_EQ(TrimBitmap(b), (TPoint{4, 0}));
    ASSERT_EQ(b.Width(), 6);
    ASSERT_EQ(b.Height(), 8);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(PixelText(b, 0, 0, 6, 3), Rows({"......", "......", ".#####"}));
    EXPECT_EQ(PixelText(b, 0, 7, 6, 1), Rows({".#####"}));

    // No drawing at all: 2 x 2 white.
    TBitmap empty(12, 10, true);
    EXPECT_EQ(TrimBitmap(empty), (TPoint{0, 0}));
    EXPECT_EQ(All(empty), Rows({"..", ".."}));

    // Only exact black is drawing while scanning; a colour source ends monochrome.
    TBitmap colour(8, 8);
    // One step away from black in each channel is enough to be missed by the scan, so the result
    // is the same 2 x 2 white as for an empty bitmap.
    colour.SetPixel(2, 2, 0x010101);
    TrimBitmap(colour);
    EXPECT_EQ(All(colour), Rows({"..", ".."}));
}

// The crop as its definition reads, a pixel at a time: four scans for
// exactly black pixels, left and top rounded down to 4, the rectangle's
// non-white pixels copied. The word-wise crop must give the same.
TPoint TrimPixelByPixel(TBitmap& B)
{
    const int w = B.Width(), h = B.Height();
    auto exact = [&](int x, int y) { return B.Pixel(x, y) == clBlack; };
    // -1 stands for "nothing found" and also keeps the loops running; the first hit in each
    // direction ends its scan.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < h && top < 0; ++y)
        for (int x = 0; x < w && top < 0; ++x)
            if (exact(x, y))
                top = y;
    for (int y = h - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < w && bottom < 0; ++x)
            if (exact(x, y))
                bottom = y;
    for (int x = 0; x < w && left < 0; ++x)
        for (int y = 0; y < h && left < 0; ++y)
            if (exact(x, y))
                left = x;
    for (int x = w - 1; x >= 0 && right < 0; --x)
        for (int y = 0; y < h && right < 0; ++y)
            if (exact(x, y))
                right = x;
    // Integer division rounds towards zero, so the -1 of a bitmap without black becomes 0 here,
    // while right and bottom remain -1.
    left = left / 4 * 4;
    top = top / 4 * 4;
    // With nothing found this is |-1 - 0| + 1 = 2 in both directions. The copy loops then run from
    // 0 to -1, that is not at all, and the 2 x 2 result stays white.
    TBitmap out(std::abs(right - left) + 1, std::abs(bottom - top) + 1, true);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if ((B.Pixel(x, y) & 0xFFFFFF) != clWhite)
                out.SetPixel(x - left, y - top, clBlack);
    B = out;
    return {left, top};
}

// The bits past the last pixel of every row made 0, which a monochrome
// image reads as black: a crop must never take them for drawing.
void BlackenPadding(TBitmap& b)
{
    QImage& img = b.Image();
    const int w = b.Width();
    for (int y = 0; y < b.Height(); ++y) {
        uchar* row = img.scanLine(y);
        // Pixels fill a byte from its highest bit. At width 13 the last used byte is row[1] and 13
        // % 8 = 5, so the mask 0xF8 keeps five pixels and clears three bits. A width divisible by
        // 8 has no partly used byte, and row[w / 8] would then lie behind the pixels.
        if (w % 8)
            row[w / 8] &= uchar(0xFF << (8 - w % 8));
        // Clears the whole bytes that only fill the row up to its stored length. This and the mask
        // assume one bit per pixel, so only monochrome bitmaps may be passed in.
        for (qsizetype i = (w + 7) / 8; i < img.bytesPerLine(); ++i)
            row[i] = 0;
    }
}

TEST(Symbol, TrimScansWordsAndGivesWhatThePixelsSay)
{
    struct Case {
        const char* name;
        int w, h;
        std::vector<QPoint> black;
        bool padding = false;             // padding bits black
        std::vector<QPoint> grey = {};    // a colour source: grey is drawn, not scanned
        int random = 0;                   // that many more black pixels, from a fixed seed
    };
    // The first case puts black on both sides of the 8, 16, 32 and 64 pixel borders. In "grey
    // inside and outside" the black pixels give columns 4 to 17 and rows 0 to 6: grey at (4, 0) is
    // inside only because of the rounding and comes out black, while (3, 1) and (20, 8) are cut
    // off.
    const Case cases[] = {
        {"byte and word edges", 80, 9, {{7, 2}, {8, 3}, {15, 4}, {16, 5}, {31, 1}, {32, 6}, {63, 7}, {64, 8}}},
        {"first and last row", 20, 12, {{5, 0}, {9, 11}}},
        {"last column only", 33, 5, {{32, 4}}},
        {"one pixel at the corner", 16, 16, {{0, 0}}},
        {"one pixel at the far corner", 16, 16, {{15, 15}}},
        {"all white", 40, 30, {}},
        {"width 13, black padding", 13, 6, {{6, 3}, {12, 5}}, true},
        {"width 17, white, black padding", 17, 4, {}, true},
        {"width 100, black padding", 100, 3, {{99, 1}, {50, 2}}, true},
        {"width 1", 1, 7, {{0, 3}}, true},
        {"colour: grey inside and outside", 21, 9, {{5, 2}, {17, 6}}, false, {{3, 1}, {6, 4}, {20, 8}, {4, 0}}},
        {"colour: grey only", 21, 9, {}, false, {{3, 1}, {6, 4}}},
        {"scattered", 45, 37, {}, true, {}, 60},
        {"scattered, colour", 70, 23, {}, false, {{1, 1}, {69, 22}}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grey can't be held in a monochrome bitmap, so its presence decides the kind of source.
        const bool colour = !c.grey.empty();
        TBitmap b(c.w, c.h, !colour);
        for (QPoint p : c.black)
            b.SetPixel(p.x(), p.y(), clBlack);
        for (QPoint p : c.grey)
            b.SetPixel(p.x(), p.y(), clGray);
        // The unsigned arithmetic wraps around, which gives the same pixels on every run. Two
        // draws may hit the same pixel, so c.random is an upper limit, and a draw may also cover a
        // grey pixel.
        uint32_t seed = 12345;
        for (int i = 0; i < c.random; ++i) {
            seed = seed * 1103515245u + 12345u;
            b.SetPixel(int(seed >> 8) % c.w, int(seed >> 20) % c.h, clBlack);
        }
        if (c.padding)
            BlackenPadding(b);
        // Counts exact black only. The "grey only" case therefore expects HasDrawing to be false
        // although the bitmap isn't blank.
        bool drawn = false;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                drawn = drawn || b.Pixel(x, y) == clBlack;
        EXPECT_EQ(HasDrawing(b), drawn);
        // Both crops replace the bitmap they are given, so each one gets its own copy of b.
        TBitmap expected(b);
        const TPoint expectedAt = TrimPixelByPixel(expected);
        TBitmap trimmed(b);
        EXPECT_EQ(TrimBitmap(trimmed), expectedAt);
        EXPECT_TRUE(trimmed.Monochrome());
        EXPECT_EQ(All(trimmed), All(expected));
    }
}

// The largest bitmap a file may hold: a single pixel in one corner, or none.
TEST(Symbol, TrimOfTheLargestBitmapFindsItsOnePixel)
{
    struct Case {
        QPoint black;
        TPoint at;
        const char* rows;
    };
    // 8191 / 4 * 4 = 8188, so a pixel in the last column or row keeps three blank ones before it:
    // the far corner gives 4 x 4 with black at (3, 3). The point (-1, -1) lies outside; the case
    // counts on SetPixel leaving the bitmap white for it.
    const Case cases[] = {
        {{8191, 8191}, {8188, 8188}, "....\n....\n....\n...#\n"},
        {{0, 0}, {0, 0}, "#\n"},
        {{8191, 0}, {8188, 0}, "...#\n"},
        {{0, 8191}, {0, 8188}, ".\n.\n.\n#\n"},
        {{-1, -1}, {0, 0}, "..\n..\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TBitmap b(8192, 8192, true);
        b.SetPixel(c.black.x(), c.black.y(), clBlack);
        EXPECT_EQ(HasDrawing(b), c.black.x() >= 0);
        EXPECT_EQ(TrimBitmap(b), c.at);
        EXPECT_EQ(All(b), c.rows);
    }
}

TEST(Symbol, TurnPutsGridRowsOnGridColumns)
{
    // Three rows high: f = 2, so (0, 0) goes to column 4, row 0.
    TBitmap b = FromRows({"#..", "...", "..#"});
    // A quarter turn clockwise: a pixel (x, y) goes to column h - 1 - y + f and row x. With h = 3
    // and f = 2, row 0 lands on column 4, so a row on the four pixel grid is on the grid again as
    // a column.
    TBitmap t = TurnedBitmap(b);
    EXPECT_EQ(t.Width(), 6);
    EXPECT_EQ(t.Height(), 6);
    EXPECT_EQ(t.Pixel(4, 0), clBlack);
    EXPECT_EQ(t.Pixel(2, 2), clBlack); // (2, 2) -> (3 - 1 - 2 + 2, 2)
}

TEST(Symbol, MirrorsMoveColumnsAndRowsToTheOtherEdge)
{
    // The pattern is lopsided in both directions, so mirroring along the wrong axis, or not at
    // all, gives different rows.
    TBitmap b = FromRows({"#....", "##..."});
    EXPECT_EQ(All(MirroredLeftRight(b)), Rows({"....#", "...##"}));
    EXPECT_EQ(All(MirroredTopBottom(b)), Rows({"##...", "#...."}));
}

TEST(Symbol, ShiftGrowsByThreeAndFurtherForLargeShifts)
{
    // Black in two opposite corners shows a loss at any edge. Shifted by 3, (9, 7) becomes (12,
    // 10), the very last pixel of the 13 x 11 result.
    TBitmap b(10, 8, true);
    b.SetPixel(0, 0, clBlack);
    b.SetPixel(9, 7, clBlack);
    TBitmap s = ShiftedBitmap(b, 3, 3);
    EXPECT_EQ(s.Width(), 13);
    EXPECT_EQ(s.Height(), 11);
    EXPECT_EQ(s.Pixel(3, 3), clBlack);
    EXPECT_EQ(s.Pixel(12, 10), clBlack);

    // Shift 4 (an origin of 0 beside a non-zero one) and a negative shift
    // lose no column or row.
    TBitmap wide = ShiftedBitmap(b, 4, -1);
    // The width grows by the shift itself once that exceeds 3: 10 + 4 = 14. The height still grows
    // by 3, and the shift of -1 acts as 0: row 0 stays row 0 and row 7 stays row 7.
    EXPECT_EQ(wide.Width(), 14);
    EXPECT_EQ(wide.Height(), 11);
    EXPECT_EQ(wide.Pixel(4, 0), clBlack);
    EXPECT_EQ(wide.Pixel(13, 7), clBlack);
}

TEST(Symbol, PinEnds)
{
    TBitmap b = FromRows({
        "#####...",
        "........",
        "..#....#",
        "..#.....",
        "..###...",
    });
    struct Case {
        int x, y;
        bool pin;
    };
    // The expected values follow one rule: a pin end is a black pixel with exactly one black
    // neighbour beside, above or below it. An isolated pixel has none, the inside of a line and
    // the corner of an L have two.
    const Case cases[] = {
        {4, 0, true},   // end of a line
        {0, 0, true},   // an end on the border: outside is white
        {2, 0, false},  // inside the line
        {7, 2, false},  // isolated
        {2, 4, false},  // corner of an L
        {2, 2, true},   // the L's upper end
        {4, 4, true},
        {5, 0, false},  // white
        {-1, 0, false}, // outside
        {8, 2, false},
        {0, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPinEndOf(b, c.x, c.y), c.pin) << c.x << "," << c.y;
}

// Records what the part tells the main window.
class Receiver : public QWidget, public TMessageReceiver {
public:
    std::vector<unsigned> msgs;
    // Keeps only the message number, in order of arrival, so the tests can check how many messages
    // came as well as which.
    void Dispatch(TMessage& m) override { msgs.push_back(m.Msg); }
};

// A plan part on main window -> scroll box -> panel.
class PartSymbol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box is a child of main, and setWidget makes the box the owner of the panel, so both
        // go when main is destroyed.
        auto* box = new QScrollArea(&main);
        auto* panel = new QWidget;
        panel->resize(400, 400);
        box->setWidget(panel);
        part = new TBauteil(panel);
        part->SetParent(panel);
    }

    // Sets the symbol and the bounds together, so that bounds() starts out equal to the bitmap's
    // size and a later difference comes from the operation under test.
    void give(const TBitmap& b, int left = 20, int top = 24)
    {
        part->Symbol = part->MakeSymbolHandle(b);
        part->SetBounds(left, top, b.Width(), b.Height());
    }

    // Dereferences the handle, so it may only be called while the part has a symbol.
    std::string symbol() const { return All(*part->Symbol); }
    QSize bounds() const { return {part->Width(), part->Height()}; }

    Receiver main;
    TBauteil* part = nullptr;
};

TEST_F(PartSymbol, RotationTurnsCropsAndReports)
{
    // TurnedBitmap may leave blank margins, as its 6 x 6 result for a 3 x 3 source shows. A result
    // of exactly 1 x 9 therefore needs the crop after the turn.
    give(TBitmap(FromRows({"#########"})));
    part->RotateSymbol();
    EXPECT_EQ(symbol(), Rows({"#", "#", "#", "#", "#", "#", "#", "#", "#"}));
    EXPECT_EQ(bounds(), QSize(1, 9));
    EXPECT_EQ((QPoint{part->Left(), part->Top()}), QPoint(20, 24));
    EXPECT_EQ(main.msgs, (std::vector<unsigned>{UM_CALCSELRECT}));
    EXPECT_FALSE(part->WorkBitmapValid);
    EXPECT_EQ(ScreenCursor(), crDefault);

    // A cropped, lopsided symbol comes back after four turns.
    TBitmap b = FromRows({
        "..#####",
        "..#....",
        "..#....",
        "..#....",
        "..#..##",
    });
    // Each turn crops, so only a symbol that is already cropped can come back unchanged. The two
    // blank columns at the left survive, since 2 rounds down to 0.
    TrimBitmap(b);
    const std::string before = All(b);
    give(b);
    for (int i = 0; i < 4; ++i)
        part->RotateSymbol();
    EXPECT_EQ(symbol(), before);
    EXPECT_EQ(bounds(), QSize(b.Width(), b.Height()));
    EXPECT_EQ(part->SymbolWidth, b.Width());
    EXPECT_EQ(part->SymbolHeight, b.Height());
}

TEST_F(PartSymbol, MirrorsTwiceGiveTheSymbolBack)
{
    // The rows are checked after a single mirroring too; going there and back alone would also
    // succeed if mirroring did nothing.
    const TBitmap b = FromRows({"#....", "##...", "...#."});
    give(b);
    part->MirrorLeftRight();
    EXPECT_EQ(symbol(), Rows({"....#", "...##", ".#..."}));
    EXPECT_EQ(bounds(), QSize(5, 3));
    part->MirrorLeftRight();
    EXPECT_EQ(symbol(), All(b));
    part->MirrorTopBottom();
    EXPECT_EQ(symbol(), Rows({"...#.", "##...", "#...."}));
    part->MirrorTopBottom();
    EXPECT_EQ(symbol(), All(b));
    // Mirroring asks for no extents.
    EXPECT_TRUE(main.msgs.empty());
}

TEST_F(PartSymbol, ShiftSizesThePartAndLeavesTheLabels)
{
    TBitmap b(10, 8, true);
    b.SetPixel(0, 0, clBlack);
    b.SetPixel(9, 7, clBlack);
    give(b);
    part->MoveTo({20, 24});
    // Read after MoveTo and before the shift, so the comparison below shows the effect of the
    // shift alone.
    const QPoint label = part->DesignatorLabel->BoundsRect().topLeft();
    part->ShiftSymbol(3, 3);
    EXPECT_EQ(bounds(), QSize(13, 11));
    EXPECT_EQ(part->Symbol->Pixel(3, 3), clBlack);
    EXPECT_EQ(part->Symbol->Pixel(12, 10), clBlack);
    EXPECT_EQ(part->DesignatorLabel->BoundsRect().topLeft(), label);
    EXPECT_EQ(main.msgs, (std::vector<unsigned>{UM_CALCSELRECT}));
}

TEST_F(PartSymbol, IsPinEndAsksTheSymbol)
{
    // The points are pixels of the symbol, not of the panel: the part stands at (20, 24), yet (0,
    // 0) means its first pixel. (3, 0) is just past the right edge.
    give(FromRows({"###", "...", "..."}));
    EXPECT_TRUE(part->IsPinEnd({0, 0}));
    EXPECT_FALSE(part->IsPinEnd({1, 0}));
    EXPECT_FALSE(part->IsPinEnd({3, 0}));
}

TEST_F(PartSymbol, LoadsAnyBmpThroughTheColourRule)
{
    const QString dir = testenv::freshDir("symbols");
    // The file is closed when f goes out of scope, so its bytes are written out before the part
    // opens it by the returned name.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A red box from (5, 6) to (9, 8) on white, and one near-white pixel at (13, 9).
    auto draw = [](int x, int y) { return (x >= 5 && x <= 9 && y >= 6 && y <= 8) ? 1 : (x == 13 && y == 9) ? 2 : 0; };
    // The order must match the numbers draw returns: the 4 bit file stores them as palette
    // indices, the 24 bit one looks the colours up in an array of the same order.
    const uint32_t white = 0xFFFFFF, red = 0xFF0000, nearWhite = 0xFEFFFF;
    const QString four = write("four.bmp", testenv::makeBmp(16, 12, 4, false, {white, red, nearWhite},
                                                            [&](int x, int y) { return uint32_t(draw(x, y)); }));
    const uint32_t colours[] = {white, red, nearWhite};
    const QString full = write("full.bmp", testenv::makeBmp(16, 12, 24, false, {},
                                                            [&](int x, int y) { return colours[draw(x, y)]; }));
    for (const QString& file : {four, full}) {
        SCOPED_TRACE(file.toStdString());
        TBauteil p;
        p.LoadSymbolFile(file);
        // Columns 4..13 and rows 4..9: the left and top on the grid.
        EXPECT_EQ((QRect(p.Left(), p.Top(), p.Width(), p.Height())), QRect(10, 10, 10, 6));
        // The near-white pixel at (13, 9) sets the right and bottom edge, 13 - 4 + 1 = 10 and 9 -
        // 4 + 1 = 6. As the crop scans for exact black only, colours have to become black before
        // it runs.
        EXPECT_EQ(p.SymbolWidth, 10);
        EXPECT_EQ(p.SymbolHeight, 6);
        EXPECT_TRUE(p.OwnsSymbol);
        EXPECT_FALSE(p.WorkBitmapValid);
        EXPECT_EQ(All(*p.Symbol), Rows({"..........", "..........", ".#####....", ".#####....", ".#####....",
                                        ".........#"}));
    }
}

TEST_F(PartSymbol, AFailedLoadLeavesAPartWithoutSymbolThatDoesNothing)
{
    EXPECT_THROW(part->LoadSymbolFile(testenv::freshDir("none") + "/missing.bmp"), EInvalidGraphic);
    EXPECT_FALSE(part->Symbol);
    // Every operation passes over the missing symbol.
    part->RotateSymbol();
    part->MirrorLeftRight();
    part->MirrorTopBottom();
    part->ShiftSymbol(1, 1);
    EXPECT_FALSE(part->IsPinEnd({0, 0}));
    TBitmap page(20, 20);
    part->PrintTo(page.Canvas(), {0, 0}, 1.0, 1.0);
    EXPECT_EQ(page.Pixel(0, 0), clWhite);
    // Gives the part an area on the panel; without one, the two pictures below would have nothing
    // to differ in.
    part->SetBounds(0, 0, 10, 10);
    // It paints nothing, on the schematic as in the library.
    for (bool library : {false, true}) {
        // The second pass is also marked, so a marking drawn around a missing symbol would show up
        // as a difference.
        part->IsLibraryItem = library;
        part->SetMarked(library);
        part->Hide();
        // Taken while the part is hidden, this is the bare background. The picture with the part
        // shown must equal it.
        const QImage beneath = mouse::grab(part);
        part->Show();
        EXPECT_EQ(mouse::grab(part), beneath) << library;
    }
    part->SetMarked(false);
    // Rotating and shifting report UM_CALCSELRECT when there is a symbol; without one they must
    // return before they get that far.
    EXPECT_TRUE(main.msgs.empty());
}

} // namespace
