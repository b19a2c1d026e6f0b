#include <gtest/gtest.h>

#include "output/PageLayout.h"

namespace {

TEST(PageLayout, PageKeepsThePapersProportionsCentredWithFivePixelsFree)
{
    struct Case {
        int pw, ph, dx, dy;
        TRect client;
        TRect box;
    } cases[] = {
        // Portrait in a landscape box: the height decides.
        {2400, 3300, 300, 300, Bounds(6, 6, 405, 341), Bounds(88, 11, 240, 331)},
        // Twice the resolution across: the page is counted in vertical units.
        {2400, 3300, 600, 300, Bounds(6, 6, 405, 341), Bounds(148, 11, 120, 331)},
        // Landscape: the width decides (step 5).
        {3300, 2400, 300, 300, Bounds(6, 6, 405, 341), Bounds(11, 33, 395, 287)},
        {2400, 3300, 300, 300, Bounds(6, 6, 200, 500), Bounds(11, 125, 190, 261)},
    };
    for (const Case& c : cases) {
        const auto box = LayoutPageBox(c.pw, c.ph, c.dx, c.dy, c.client);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Bounds, c.box);
        EXPECT_GE(box->Bounds.Left - c.client.Left, 5);
        EXPECT_GE(box->Bounds.Top - c.client.Top, 5);
        EXPECT_GE(c.client.Right - box->Bounds.Right, 5);
        EXPECT_GE(c.client.Bottom - box->Bounds.Bottom, 5);
    }
    EXPECT_DOUBLE_EQ(LayoutPageBox(2400, 3300, 300, 300, Bounds(6, 6, 405, 341))->PageScale, 3300.0 / 331.0);
    EXPECT_DOUBLE_EQ(LayoutPageBox(3300, 2400, 300, 300, Bounds(6, 6, 405, 341))->PageScale, 3300.0 / 395.0);
}

TEST(PageLayout, NoLayoutForATinyClientBoxOrNoPage)
{
    EXPECT_FALSE(LayoutPageBox(2400, 3300, 300, 300, Bounds(0, 0, 400, 10)));
    EXPECT_FALSE(LayoutPageBox(2400, 3300, 300, 300, Bounds(0, 0, 10, 400)));
    EXPECT_FALSE(LayoutPageBox(0, 3300, 300, 300, Bounds(0, 0, 400, 400)));
    EXPECT_FALSE(LayoutPageBox(2400, 3300, 0, 300, Bounds(0, 0, 400, 400)));
    EXPECT_TRUE(LayoutPageBox(2400, 3300, 300, 300, Bounds(0, 0, 11, 11)));
}

TEST(PageLayout, ZoomSteps)
{
    struct Case {
        int in, down, nearest;
    } cases[] = {{100, 100, 100}, {150, 100, 200}, {250, 200, 200}, {350, 300, 400},
                 {149, 100, 100}, {4999, 4900, 5000}, {5000, 5000, 5000}};
    for (const Case& c : cases) {
        EXPECT_EQ(WholeStepDown(c.in), c.down) << c.in;
        EXPECT_EQ(WholeStepNearest(c.in), c.nearest) << c.in;
    }
}

TEST(PageLayout, PrintoutMappingOnThePrinterAndOnThePagePicture)
{
    // On the printer: Position / 100 device pixels per plan pixel down,
    // aspect times that across; the texts' extents give the same scale.
    PrintMapping m = PrintoutMapping(1.0, 600, 300, 100);
    EXPECT_DOUBLE_EQ(m.Aspect, 2.0);
    EXPECT_DOUBLE_EQ(m.Zoom, 1.0);
    EXPECT_EQ(m.WindowExt, Point(50, 100));
    EXPECT_EQ(m.ViewportExt, Point(100, 100));
    m = PrintoutMapping(1.0, 300, 300, 250);
    EXPECT_DOUBLE_EQ(m.Aspect, 1.0);
    EXPECT_DOUBLE_EQ(m.Zoom, 2.5);
    EXPECT_EQ(m.WindowExt, Point(100, 100));
    EXPECT_EQ(m.ViewportExt, Point(250, 250));
    // Off the printer the aspect is 1 and the scale divides.
    m = PrintoutMapping(3300.0 / 331.0, 600, 300, 200);
    EXPECT_DOUBLE_EQ(m.Aspect, 1.0);
    EXPECT_DOUBLE_EQ(m.Zoom, 200.0 / 996.0);
    EXPECT_EQ(m.WindowExt, Point(996, 996));
    EXPECT_EQ(m.ViewportExt, Point(200, 200));
    // A scale below a hundredth still divides by something.
    m = PrintoutMapping(0.001, 300, 300, 100);
    EXPECT_GT(m.WindowExt.X, 0);
    EXPECT_GT(m.WindowExt.Y, 0);
}

TEST(PageLayout, PanAndPrintArea)
{
    const double k = PanFactor(10.0, 250);
    EXPECT_DOUBLE_EQ(k, 4.0);
    EXPECT_EQ(PanPoint(2.5, 3, -3), Point(7, -7)); // truncated toward zero
    EXPECT_EQ(PanPoint(1000.0, 40, 0), Point(-25536, 0)); // kept to 16 bits
    EXPECT_EQ(PrintAreaSize(2400, 3300, 250), Point(960, 1320));
    EXPECT_EQ(PrintAreaSize(2400, 3300, 100), Point(2400, 3300));
    EXPECT_EQ(PrintAreaSize(2399, 3301, 200), Point(1199, 1650));
}

} // namespace
