/*
 * Checks the card without any window: CardLayout turns a CardContent into drawing items, the two
 * mappings turn card units into pixels or printer dots, and SelectCardFont sizes the type. Further
 * tests step a logo dot through StepDot and check the date text and the font holder. Card units
 * are tenths of a millimetre with y upward, so places on the card have y at or below 0. The
 * expected numbers are written out, so a change to the layout has to be made here as well.
 */
#include <QDate>
#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/Types.h"
#include "regcard/Regist.h"
#include "regcard/Schriftn.h"
#include "regcard/Vorsch.h"

using namespace telvanor;

namespace {

// Picks the text items that start at x and keeps their order. Lines and frames are left out even
// when they start there too.
std::vector<CardItem> textsAt(const std::vector<CardItem>& items, int x)
{
    std::vector<CardItem> out;
    for (const CardItem& it : items)
        if (it.kind == CardItem::Text && it.a.X == x)
            out.push_back(it);
    return out;
}

// Gives each line its own index, as in m0, m1, m2, so a swapped or skipped line is noticed.
QStringList numbered(const QString& stem, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << stem + QString::number(i);
    return l;
}

// The minus sign makes Height the height of the characters themselves rather than of the whole
// line cell.
TFont holderFont(int pixels, int style)
{
    TFont f;
    f.Name = "Arial";
    f.Height = -pixels;
    f.Style = style;
    return f;
}

} // namespace

TEST(CardLayout, FixedFiguresCutLinesAddressWindowAndTitleFrame)
{
    CardContent c;
    c.Titel = "Drumo 3.0";
    // The checks below go by index, so they also fix the order in which the card is drawn: cut
    // lines, address window, maker's block, title frame, title.
    auto items = CardLayout(c);
    ASSERT_GE(items.size(), 7u);
    // Cut lines: dashed, 210 mm long, 107 mm apart.
    for (int i : {0, 1}) {
        EXPECT_EQ(items[i].kind, CardItem::Line);
        EXPECT_EQ(items[i].penStyle, psDash);
        EXPECT_EQ(items[i].penWidth, 1);
        EXPECT_EQ(items[i].b.X - items[i].a.X, 2100);
    }
    EXPECT_EQ(items[0].a.Y, 0);
    EXPECT_EQ(items[1].a.Y, -1070);
    // The address window: 88 x 45 mm, thin solid pen.
    EXPECT_EQ(items[2].kind, CardItem::Frame);
    EXPECT_EQ(items[2].penStyle, psSolid);
    EXPECT_EQ(items[2].penWidth, 1);
    EXPECT_EQ(items[2].b.X - items[2].a.X, 880);
    // y grows upward, so the upper edge minus the lower one gives a positive height.
    EXPECT_EQ(items[2].a.Y - items[2].b.Y, 450);
    // The maker's block in it: two regular lines, then the bold town.
    EXPECT_EQ(items[3].font, cfNormal);
    EXPECT_EQ(items[4].font, cfNormal);
    EXPECT_EQ(items[5].font, cfFett);
    EXPECT_EQ(items[5].a, (TPoint{250, -830}));
    // Title frame 190 x 12 mm with the heavy pen, then the title in it.
    EXPECT_EQ(items[6].kind, CardItem::Frame);
    // Eight units are 0.8 mm, against 0.1 mm for the other figures.
    EXPECT_EQ(items[6].penWidth, 8);
    EXPECT_EQ(items[6].a, (TPoint{50, -30}));
    EXPECT_EQ(items[6].b, (TPoint{1950, -150}));
    EXPECT_EQ(items[7].font, cfGrossfett);
    EXPECT_EQ(items[7].text, "Anwender-Registrierung  -  Drumo 3.0");
    // Everything lies on the card: y at most 0, x within 210 mm.
    for (const CardItem& it : items) {
        EXPECT_LE(it.a.Y, 0);
        EXPECT_GE(it.a.X, 0);
        EXPECT_LE(it.a.X, 2100);
    }
}

// The sender's four lines lie 50 units, or 5 mm, apart from 20 mm down, and the date stands level
// with the first of them.
TEST(CardLayout, SenderBlockAndDateInKlein)
{
    CardContent c;
    c.Firma = "F";
    c.Name = "N";
    c.Strasse = "S";
    c.PLZ = "P";
    c.Datum = "D";
    auto items = CardLayout(c);
    struct Want {
        QString text;
        TPoint at;
    };
    for (const Want& w : {Want{"F", {200, -200}}, Want{"N", {200, -250}}, Want{"S", {200, -300}},
                          Want{"P", {200, -350}}, Want{"D", {1800, -200}}}) {
        // Finds an item by its whole text, so each field gets a different single letter that no
        // fixed text on the card equals.
        auto it = std::find_if(items.begin(), items.end(), [&](const CardItem& i) { return i.text == w.text; });
        ASSERT_NE(it, items.end()) << w.text.toStdString();
        EXPECT_EQ(it->a, w.at) << w.text.toStdString();
        EXPECT_EQ(it->font, cfKlein);
    }
}

// The number of slots on the card is fixed. Missing lines give slots with empty text and lines
// beyond the last slot are dropped.
TEST(CardLayout, MessageAndDealerSlots)
{
    struct Case {
        int messageLines, dealerLines;
    };
    // The cases are no lines, some lines, exactly as many as there are slots, and more than fit.
    for (Case k : {Case{0, 0}, Case{3, 2}, Case{13, 6}, Case{20, 9}}) {
        CardContent c;
        c.Mitteilung = numbered("m", k.messageLines);
        c.Vertrieb = numbered("v", k.dealerLines);
        auto items = CardLayout(c);
        auto at1100 = textsAt(items, 1100);
        // 13 message slots from 52 mm, 6 dealer slots from 20 mm, 4 mm apart.
        int message = 0, dealer = 0;
        for (const CardItem& it : at1100) {
            EXPECT_EQ(it.font, cfKlein);
            if (it.a.Y <= -520) {
                // Works the slot number out from the position: y -600 gives 80 / 40 = 2. The next
                // check multiplies back, because the division alone would also accept -610 as slot
                // 2.
                int i = (-520 - it.a.Y) / 40;
                EXPECT_EQ(it.a.Y, -520 - 40 * i);
                EXPECT_EQ(it.text, i < k.messageLines ? "m" + QString::number(i) : QString());
                ++message;
            } else {
                // The same for the dealer slots, which start higher: y -400 gives 200 / 40 = 5,
                // the last one.
                int i = (-200 - it.a.Y) / 40;
                EXPECT_EQ(it.a.Y, -200 - 40 * i);
                EXPECT_EQ(it.text, i < k.dealerLines ? "v" + QString::number(i) : QString());
                ++dealer;
            }
        }
        // Counted apart from the text checks, since a slot missing from the layout would not fail
        // any of them.
        EXPECT_EQ(message, MessageSlots);
        EXPECT_EQ(dealer, DealerSlots);
    }
}

TEST(CardLayout, ScreenLineKeepsAtMost255Characters)
{
    CardContent c;
    c.Mitteilung = {QString(300, 'x')};
    auto items = CardLayout(c);
    // Looks for the first message slot by its position, because the text is what is being tested.
    auto it = std::find_if(items.begin(), items.end(), [](const CardItem& i) { return i.a == TPoint{1100, -520}; });
    ASSERT_NE(it, items.end());
    EXPECT_EQ(it->text.size(), 255);
}

TEST(CardMapping, ScreenIsFourUnitsPerPixelFrom25)
{
    QImage img(600, 400, QImage::Format_RGB32);
    TCanvas canvas(&img);
    SetScreenMapping(canvas);
    struct Case {
        TPoint card, pixel;
    };
    // Each value is divided by 4 and moved by 25, with y turned downward: (1100, -520) gives 25 +
    // 275 = 300 and 25 + 130 = 155. The 1072 divides evenly, so rounding plays no part here.
    for (Case k : {Case{{0, 0}, {25, 25}}, Case{{2100, 0}, {550, 25}}, Case{{0, -1072}, {25, 293}},
                   Case{{160, -500}, {65, 150}}, Case{{1100, -520}, {300, 155}}}) {
        EXPECT_EQ(canvas.LPtoDP(k.card), k.pixel) << k.card.X << "," << k.card.Y;
    }
}

TEST(CardMapping, PrintIsTrueSizeAtAnyResolution)
{
    // At 254 dpi one unit is exactly one dot. At 300 dpi 2100 units become 2480 dots and 1070
    // become 1264, which needs rounding.
    for (int dpi : {96, 254, 300, 600}) {
        QImage img(10, 10, QImage::Format_RGB32);
        TCanvas canvas(&img, dpi, dpi);
        SetPrintMapping(canvas);
        // The card's origin is the page's corner; the margin of 25 pixels belongs to the screen
        // mapping only.
        EXPECT_EQ(canvas.LPtoDP({0, 0}), (TPoint{0, 0}));
        // 210 mm across, 107 mm down (y upward on the card).
        EXPECT_EQ(canvas.LPtoDP({2100, -1070}), (TPoint{RoundHalfEven(2100.0 * dpi / 254), RoundHalfEven(1070.0 * dpi / 254)}))
            << dpi;
    }
}

TEST(CardFonts, ThreeTimesTheHolderHeightInLogicalUnits)
{
    struct Case {
        int pixels, style, units, screenPixels;
    };
    // A holder of 19 pixels gives 3 * 19 = 57 units, and at four units per pixel 14.25, drawn as
    // 14. The style passes through unchanged.
    for (Case k : {Case{16, 0, -48, 12}, Case{16, fsBold, -48, 12}, Case{19, fsBold | fsItalic, -57, 14},
                   Case{11, 0, -33, 8}}) {
        QImage img(10, 10, QImage::Format_RGB32);
        TCanvas screen(&img);
        SetScreenMapping(screen);
        SelectCardFont(screen, holderFont(k.pixels, k.style));
        EXPECT_EQ(screen.Font.Height, k.units);
        EXPECT_EQ(screen.Font.Name, "Arial");
        EXPECT_EQ(screen.Font.Style, k.style);
        EXPECT_EQ(screen.DeviceFont().pixelSize(), k.screenPixels);

        // On paper the height stays in 0.1 mm, whatever the resolution.
        TCanvas paper(&img, 600, 600);
        SetPrintMapping(paper);
        SelectCardFont(paper, holderFont(k.pixels, k.style));
        EXPECT_EQ(paper.Font.Height, k.units);
        // At 600 dpi 48 units become 113 dots. The minus sign is taken off because a pixel size is
        // positive.
        EXPECT_EQ(paper.DeviceFont().pixelSize(), RoundHalfEven(-k.units * 600.0 / 254));
    }
}

TEST(LogoDot, RunsBetween20And68RestingAtTheTop)
{
    // Starts of the five dots, all flags clear.
    struct Case {
        int start;
        std::vector<int> tops; // after each tick
    };
    // StepDot changes top and the flag in place. With the flag clear a dot goes up, and one at 20
    // spends a tick there before it turns, so 21 gives 20, 20, 21, 22.
    for (const Case& k : {Case{20, {20, 21, 22, 23}}, Case{52, {51, 50, 49}}, Case{68, {67, 66}},
                          Case{21, {20, 20, 21, 22}}, Case{67, {66, 65}}}) {
        int top = k.start;
        bool down = false;
        for (size_t i = 0; i < k.tops.size(); ++i) {
            StepDot(top, down);
            EXPECT_EQ(top, k.tops[i]) << "start " << k.start << " tick " << i;
        }
    }
    // Going down, it turns at once at 68.
    int top = 66;
    // There is no rest at the lower end: after 68 the next tick already gives 67.
    bool down = true;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        StepDot(top, down);
        seen.push_back(top);
    }
    EXPECT_EQ(seen, (std::vector<int>{67, 68, 67, 66}));
    // A full period: 48 down, 48 up, one tick of rest at the top.
    top = 20;
    down = false;
    int restTicks = 0, minTop = 99, maxTop = 0;
    // Three periods of 48 + 48 + 1 = 97 ticks. Starting at 20 with the flag clear begins with the
    // resting tick, so each period holds exactly one tick without movement.
    for (int i = 0; i < 97 * 3; ++i) {
        int before = top;
        StepDot(top, down);
        EXPECT_LE(std::abs(top - before), 1);
        restTicks += top == before;
        minTop = std::min(minTop, top);
        maxTop = std::max(maxTop, top);
    }
    EXPECT_EQ(minTop, 20);
    EXPECT_EQ(maxTop, 68);
    EXPECT_EQ(restTicks, 3);
}

// The expected text depends on the machine: with the plain C locale the German form with a
// two-digit year, otherwise the system's own short format.
TEST(CardDate, SystemShortFormatGermanWhenTheSystemHasNone)
{
    const QDate d(1996, 3, 7);
    if (QLocale::system().language() == QLocale::C)
        EXPECT_EQ(DateToStr(d), "07.03.96");
    else
        EXPECT_EQ(DateToStr(d), QLocale::system().toString(d, QLocale::ShortFormat));
}

TEST(Schrift, HoldsItsOwnCopyOfTheFont)
{
    TFont f = holderFont(19, fsBold | fsItalic);
    Schrift s;
    s.SetFont(f);
    // Changing the source font after SetFont must not reach the holder, which would happen if it
    // kept only a reference.
    f.Height = -5;
    f.Name = "Other";
    EXPECT_EQ(s.GetFont().Height, -19);
    EXPECT_EQ(s.GetFont().Name, "Arial");
    EXPECT_EQ(s.GetFont().Style, fsBold | fsItalic);
}
