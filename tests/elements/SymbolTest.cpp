/*
 * Checks symbol bitmaps at two levels. The free functions that trim, turn, mirror, shift and probe
 * a bitmap are tested on small drawings, with results compared as rows of '#' and '.'. The fixture
 * then gives such drawings to a TBauteil inside a window chain like the program's and checks that
 * its operations change pixels, bounds and cached sizes together. The top window records the
 * messages sent up to it, so a test also sees whether an operation asked for new selection
 * extents. The last tests load symbols from files and run a part that has no symbol.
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
    // The first row sets the width, so later rows must be at least as long; an empty list gives a
    // 0 x 0 bitmap.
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

std::string All(const TBitmap& b)
{
    return PixelText(b, 0, 0, b.Width(), b.Height());
}

TEST(Symbol, TrimKeepsTheFourPixelGridAtLeftAndTop)
{
    // The block covers columns 5 to 9 and rows 2 to 7. Left and top go down to a multiple of four,
    // 5 to 4 and 2 to 0, while right and bottom are cut exactly: 9 - 4 + 1 = 6 wide and 7 - 0 + 1
    // = 8 high. One white column and two white rows therefore stay in front of the drawing.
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
    // This pixel is almost black but not clBlack, so the scan finds no drawing and the result is
    // the same 2 x 2 white as for an empty bitmap.
    colour.SetPixel(2, 2, 0x010101);
    TrimBitmap(colour);
    EXPECT_EQ(All(colour), Rows({"..", ".."}));
}

TEST(Symbol, TurnPutsGridRowsOnGridColumns)
{
    // Three rows high: f = 2, so (0, 0) goes to column 4, row 0.
    TBitmap b = FromRows({"#..", "...", "..#"});
    // A pixel (x, y) lands on (h - 1 - y + f, x), here with h = 3. The result is larger than the 3
    // x 3 drawing, so a caller who wants a tight symbol has to crop it afterwards.
    TBitmap t = TurnedBitmap(b);
    EXPECT_EQ(t.Width(), 6);
    EXPECT_EQ(t.Height(), 6);
    EXPECT_EQ(t.Pixel(4, 0), clBlack);
    EXPECT_EQ(t.Pixel(2, 2), clBlack); // (2, 2) -> (3 - 1 - 2 + 2, 2)
}

TEST(Symbol, MirrorsMoveColumnsAndRowsToTheOtherEdge)
{
    // The drawing is lopsided in both directions, so neither mirror can pass for the other or for
    // an unchanged copy.
    TBitmap b = FromRows({"#....", "##..."});
    EXPECT_EQ(All(MirroredLeftRight(b)), Rows({"....#", "...##"}));
    EXPECT_EQ(All(MirroredTopBottom(b)), Rows({"##...", "#...."}));
}

TEST(Symbol, ShiftGrowsByThreeAndFurtherForLargeShifts)
{
    TBitmap b(10, 8, true);
    // The two opposite corners mark the full extent: if a shift cut off a column or row, one of
    // them would be lost.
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
    // The width grows by the shift itself, 10 + 4, while the height keeps the usual growth, 8 + 3.
    // The shift of -1 counts as 0: (9, 7) arrives at (13, 7), in its old row.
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
    // In these cases a black pixel is an end when exactly one of its four direct neighbours is
    // black. The isolated pixel has none and the corner two. The last three positions lie just
    // past the left, right and bottom edges and must answer false instead of reading there.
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
    void Dispatch(TMessage& m) override { msgs.push_back(m.Msg); }
};

// A plan part on main window -> scroll box -> panel.
class PartSymbol : public ::testing::Test {
protected:
    // The part sits several levels below the window, so a recorded message proves that it found
    // its receiver up the parent chain.
    void SetUp() override
    {
        auto* box = new QScrollArea(&main);
        auto* panel = new QWidget;
        panel->resize(400, 400);
        box->setWidget(panel);
        part = new TBauteil(panel);
        part->SetParent(panel);
    }

    // The bounds take the symbol's own size, so a later difference between the two comes from the
    // operation under test.
    void give(const TBitmap& b, int left = 20, int top = 24)
    {
        part->Symbol = part->MakeSymbolHandle(b);
        part->SetBounds(left, top, b.Width(), b.Height());
    }

    // Needs a part that has a symbol, because the handle is dereferenced unchecked.
    std::string symbol() const { return All(*part->Symbol); }
    QSize bounds() const { return {part->Width(), part->Height()}; }

    Receiver main;
    TBauteil* part = nullptr;
};

TEST_F(PartSymbol, RotationTurnsCropsAndReports)
{
    // A single row of nine becomes a single column of nine, which also shows that the padding of
    // the turned bitmap is cropped away. The part's top-left corner stays put.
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
    // The starting symbol must already be in trimmed form, since each turn crops: otherwise four
    // turns would give back a smaller bitmap than the one compared with. The blank columns 0 and 1
    // survive, as column 2 goes down to 0.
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
    // Read after MoveTo, so that ShiftSymbol alone lies between the two readings of the label's
    // place.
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
    give(FromRows({"###", "...", "..."}));
    EXPECT_TRUE(part->IsPinEnd({0, 0}));
    // (1, 0) is inside the line and (3, 0) is one column past the right edge.
    EXPECT_FALSE(part->IsPinEnd({1, 0}));
    EXPECT_FALSE(part->IsPinEnd({3, 0}));
}

TEST_F(PartSymbol, LoadsAnyBmpThroughTheColourRule)
{
    const QString dir = testenv::freshDir("symbols");
    auto write = [&](const QString& name, const QByteArray& bytes) {
        // The file object closes when the lambda returns, so the bytes are on disk before a part
        // loads them.
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A red box from (5, 6) to (9, 8) on white, and one near-white pixel at (13, 9).
    auto draw = [](int x, int y) { return (x >= 5 && x <= 9 && y >= 6 && y <= 8) ? 1 : (x == 13 && y == 9) ? 2 : 0; };
    // The third colour misses white by one step in red, yet must become drawing. It stretches the
    // trimmed area to column 13 and row 9; without it the symbol would be 6 x 5 instead of 10 x 6.
    const uint32_t white = 0xFFFFFF, red = 0xFF0000, nearWhite = 0xFEFFFF;
    const QString four = write("four.bmp", testenv::makeBmp(16, 12, 4, false, {white, red, nearWhite},
                                                            [&](int x, int y) { return uint32_t(draw(x, y)); }));
    // The number from draw is a palette index in the 4-bit file and an index into this array for
    // the 24-bit one, so both files hold the same picture.
    const uint32_t colours[] = {white, red, nearWhite};
    const QString full = write("full.bmp", testenv::makeBmp(16, 12, 24, false, {},
                                                            [&](int x, int y) { return colours[draw(x, y)]; }));
    for (const QString& file : {four, full}) {
        SCOPED_TRACE(file.toStdString());
        TBauteil p;
        p.LoadSymbolFile(file);
        // Columns 4..13 and rows 4..9: the left and top on the grid.
        EXPECT_EQ((QRect(p.Left(), p.Top(), p.Width(), p.Height())), QRect(10, 10, 10, 6));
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
    // The folder is fresh and empty, so the load fails on a missing file and the part is left with
    // a null symbol handle.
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
    part->SetBounds(0, 0, 10, 10);
    // It paints nothing, on the schematic as in the library.
    for (bool library : {false, true}) {
        part->IsLibraryItem = library;
        part->SetMarked(library);
        // The hidden part gives the reference picture of what lies under it; shown again, it must
        // not alter a pixel, even when marked.
        part->Hide();
        const QImage beneath = mouse::grab(part);
        part->Show();
        EXPECT_EQ(mouse::grab(part), beneath) << library;
    }
    part->SetMarked(false);
    EXPECT_TRUE(main.msgs.empty());
}

} // namespace
