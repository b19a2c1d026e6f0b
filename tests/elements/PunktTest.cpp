/*
 * Places dots on the schematic panel and compares the pixels they leave, on screen and on a
 * printed page, with one 5 x 5 pattern. A helper builds the dot around a surface point; screen
 * checks grab the fixture's panel, while printing draws into an in-memory page between BeginDoc
 * and EndDoc. The last test sends right-button input and looks for a trace of it in the log, the
 * mark and the edit target.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "elements/Punkt.h"
#include "KindsFixture.h"
#include "platform/Printer.h"
#include "support/Mouse.h"

using kinds::inkBox;
using kinds::rgb;

namespace {

// A disc 5 across, not a square: the corners of its box stay white.
const std::string kDisc = ".###.\n#####\n#####\n#####\n.###.\n";

// The 5 x 5 pixels from `at`: '#' ink, '.' white, '?' anything else.
std::string pixels(const QImage& img, QPoint at, uint32_t ink)
{
    std::string s;
    for (int y = at.y(); y < at.y() + 5; ++y) {
        // Ink is tested first, then white; a blended edge or a wrong colour turns into '?' and
        // fails the comparison.
        for (int x = at.x(); x < at.x() + 5; ++x)
            s += rgb(img, x, y) == ink ? '#' : rgb(img, x, y) == 0xFFFFFF ? '.' : '?';
        s += '\n';
    }
    return s;
}

class PunktTest : public kinds::Schematic {
protected:
    // A dot for the surface point P, as the main window makes one.
    TPunkt* dotAt(QPoint P)
    {
        auto* d = new TPunkt(&main);
        d->SetParent(panel);
        // The point is pixel (4, 4) of the 9 x 9 box, so (100, 60) gives a box from (96, 56) and a
        // disc from (98, 58).
        d->SetBounds(P.x() - 4, P.y() - 4, 9, 9);
        return d;
    }
};

TEST_F(PunktTest, DiscCentredOnItsPointInTheColourOfTheRule)
{
    TPunkt fresh;
    EXPECT_EQ(fresh.BoundsRect(), QRect(0, 0, 9, 9));
    EXPECT_EQ(fresh.Origin, (TSmallPoint{0, 0}));

    TPunkt* d = dotAt({100, 60});
    EXPECT_EQ(d->BoundsRect(), QRect(96, 56, 9, 9));
    for (const kinds::ColourCase& c : kinds::kColourRule) {
        SCOPED_TRACE(c.name);
        // The same dot serves every case, so both flags are set each time or the previous case
        // would leak in.
        d->SetMarked(c.marked);
        d->SetHighlighted(c.hovered);
        const QImage img = grabPanel();
        EXPECT_EQ(inkBox(img), QRect(98, 58, 5, 5));
        EXPECT_EQ(pixels(img, {98, 58}, c.rgb), kDisc);
    }
    d->SetHidden(true);
    d->Repaint();
    EXPECT_TRUE(inkBox(grabPanel()).isEmpty());
}

TEST_F(PunktTest, PrintToDrawsBlackAtTheOffsetAndLeavesItsSettings)
{
    TPunkt* d = dotAt({100, 60});
    d->SetMarked(true);
    d->SetHidden(true); // printing ignores both
    auto printer = TPrinter::CreateMemory(80, 40, 96, 96);
    printer->BeginDoc();
    TCanvas* c = printer->Canvas();
    // The offset is subtracted: (100, 60) less (50, 50) puts the centre at (50, 10) on the page.
    d->PrintTo(c, {50, 50});
    EXPECT_EQ(c->Pen.Width, 0);
    EXPECT_EQ(c->CopyMode, cmSrcAnd);
    EXPECT_EQ(c->Brush.Style, bsClear);
    EXPECT_EQ(c->Pen.Color, clBlack);
    printer->EndDoc();
    const QImage& page = printer->Pages().at(0);
    // Ellipse (48, 8) to (53, 13), right and bottom exclusive.
    EXPECT_EQ(inkBox(page), QRect(48, 8, 5, 5));
    EXPECT_EQ(pixels(page, {48, 8}, 0x000000), kDisc);
}

TEST_F(PunktTest, RightPressAndDoubleClickDoNothing)
{
    TPunkt* d = dotAt({100, 60});
    mouse::move(d, {4, 4});
    // Cleared after the move, so that the log holds nothing from before the press.
    main.log.clear();
    mouse::press(d, {4, 4}, Qt::RightButton);
    mouse::release(d, {4, 4}, Qt::RightButton);
    mouse::doubleClick(d, {4, 4}, Qt::RightButton);
    kinds::settle();
    EXPECT_TRUE(main.log.empty());
    EXPECT_FALSE(d->GetMarked());
    EXPECT_FALSE(d->EditTarget);
}

} // namespace
