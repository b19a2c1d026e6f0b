/*
 * Drives a scroll box with mouse, wheel and keys and checks which scroll codes it reports, and
 * whether each report comes before or after the view moves. The fixture's OnScroll handler records
 * every event with the bar's position at that moment, then calls the test's own onScroll if one is
 * set. Positions set by the program are checked for clamping and for raising no events. The
 * ScrollBoxChain tests build their own boxes and cover the parent chain up to the main window and
 * the range derived from the child controls.
 */
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/SBEx.h"
#include "elements/Element.h"
#include "platform/Messages.h"
#include "support/ScrollBarParts.h"
#include "support/Mouse.h"

namespace {

// One recorded report. The defaulted comparison lets a test match a whole sequence, order and
// positions included.
struct Event {
    uint16_t code;
    bool horz;
    int position; // of that bar, when the event came
    bool operator==(const Event&) const = default;
};

// Lets a failed comparison print readable events, such as {1 v 8} for code 1 on the vertical bar
// at position 8.
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << "{" << e.code << (e.horz ? " h " : " v ") << e.position << "}";
}

// The drawing area: a 6000 x 6000 panel in a smooth scroll box.
class ScrollBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        top.resize(300, 200);
        box = new TScrollBoxEx(&top);
        box->setGeometry(0, 0, 300, 200);
        panel = new QWidget;
        box->AlignClient(panel);
        // Setting a range also ends the automatic range, so the scrolled size stays at 6000
        // whatever the panel holds.
        box->HorzScrollBar().SetRange(6000);
        box->VertScrollBar().SetRange(6000);
        box->OnScroll = [this](TScrollBoxEx* s, uint16_t code, bool horz) {
            EXPECT_EQ(s, box);
            // Recorded before onScroll runs, so the position is the one the box reported, not one
            // the test's handler has since rounded.
            events.push_back({code, horz, (horz ? s->HorzScrollBar() : s->VertScrollBar()).Position()});
            if (onScroll)
                onScroll(code, horz);
        };
        top.show();
        // The scroll area lays out its bars from a posted request.
        QApplication::processEvents();
        // The clicks below aim at parts of the bar, whose rectangles mean something only once it
        // is laid out and shown.
        ASSERT_TRUE(vbar()->isVisible());
    }

    QScrollBar* vbar() const { return box->verticalScrollBar(); }

    static QRect part(QScrollBar* bar, QStyle::SubControl sc) { return testenv::ScrollBarPart(bar, sc); }
    QWidget top;
    TScrollBoxEx* box = nullptr;
    QWidget* panel = nullptr;
    std::vector<Event> events;
    std::function<void(uint16_t, bool)> onScroll;
};

TEST_F(ScrollBox, RangeIsTheContentAndPositionsStayWithinIt)
{
    EXPECT_TRUE(box->SmoothScrolling);
    EXPECT_EQ(panel->size(), QSize(6000, 6000));
    EXPECT_EQ(box->HorzScrollBar().Range(), 6000);
    box->VertScrollBar().SetPosition(100000);
    // The largest position shows the last full client height of the content, so 100000 is cut to
    // 6000 less that height.
    EXPECT_EQ(box->VertScrollBar().Position(), 6000 - box->ClientHeight());
    EXPECT_EQ(panel->mapTo(box->viewport(), QPoint(0, 0)).y(), -(6000 - box->ClientHeight()));
    box->HorzScrollBar().SetPosition(-5);
    EXPECT_EQ(box->HorzScrollBar().Position(), 0);
    // The program's own positioning raises no scroll event.
    EXPECT_TRUE(events.empty());

    // A range below the client size leaves nothing to scroll.
    box->VertScrollBar().SetRange(50);
    // The panel is stretched to the client height instead of shrinking to 50, and the position
    // falls back from its maximum to 0.
    EXPECT_EQ(panel->height(), box->ClientHeight());
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
}

TEST_F(ScrollBox, ArrowAndPageClicksReportAfterTheViewMoved)
{
    mouse::click(vbar(), part(vbar(), QStyle::SC_ScrollBarAddLine).center());
    // One arrow step is 8 pixels. The line code already carries the new position, and the end code
    // follows with the same one.
    EXPECT_EQ(events, (std::vector<Event>{{SB_LINEDOWN, false, 8}, {SB_ENDSCROLL, false, 8}}));
    events.clear();
    mouse::click(vbar(), part(vbar(), QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(events, (std::vector<Event>{{SB_LINEUP, false, 0}, {SB_ENDSCROLL, false, 0}}));
    events.clear();
    // At the top the code still comes, as on the original.
    mouse::click(vbar(), part(vbar(), QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(events, (std::vector<Event>{{SB_LINEUP, false, 0}, {SB_ENDSCROLL, false, 0}}));
    events.clear();
    const int page = box->ClientHeight();
    // Two pixels inside the lower left corner of the page area, at the end far from the thumb,
    // which sits at the top.
    mouse::click(vbar(), part(vbar(), QStyle::SC_ScrollBarAddPage).bottomLeft() + QPoint(2, -2));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (Event{SB_PAGEDOWN, false, page}));
    EXPECT_EQ(events[1].code, SB_ENDSCROLL);
    EXPECT_EQ(-box->Client()->y(), box->VertScrollBar().Position());

    events.clear();
    auto* hbar = box->horizontalScrollBar();
    mouse::click(hbar, part(hbar, QStyle::SC_ScrollBarAddLine).center());
    // The horizontal bar reports the same code as the vertical one; only the flag tells them
    // apart.
    EXPECT_EQ(events, (std::vector<Event>{{SB_LINEDOWN, true, 8}, {SB_ENDSCROLL, true, 8}}));
}

// The drawing area's handler keeps the positions on multiples of 4.
void roundToFour(TScrollBoxEx* box)
{
    // Integer division drops the remainder: 331 / 4 * 4 gives 328.
    box->VertScrollBar().SetPosition(box->VertScrollBar().Position() / 4 * 4);
    box->HorzScrollBar().SetPosition(box->HorzScrollBar().Position() / 4 * 4);
}

TEST_F(ScrollBox, SmoothThumbDragFollowsExactlyAndEndsOnTheRoundedPosition)
{
    // The handler rounds on every event, during the drag too. The box must still place the view at
    // the thumb after each track event, so the rounding lasts only from the release on.
    onScroll = [this](uint16_t, bool) { roundToFour(box); };
    const QPoint grab = part(vbar(), QStyle::SC_ScrollBarSlider).center();
    mouse::press(vbar(), grab);
    std::vector<int> during;
    for (int dy : {3, 7, 11}) {
        mouse::move(vbar(), grab + QPoint(0, dy));
        during.push_back(box->VertScrollBar().Position());
        // Thumb, reported position and panel offset must agree at each step, or the thumb would
        // jump under the mouse.
        EXPECT_EQ(vbar()->sliderPosition(), during.back());
        EXPECT_EQ(-box->Client()->y(), during.back());
    }
    // The view follows the thumb, so some step is off the 4-pixel grid.
    EXPECT_LT(during[0], during[1]);
    EXPECT_LT(during[1], during[2]);
    EXPECT_TRUE(during[0] % 4 || during[1] % 4 || during[2] % 4);
    mouse::release(vbar(), grab + QPoint(0, 11));

    // Three moves give three track events, and the release adds the final position and the end
    // code.
    ASSERT_EQ(events.size(), 5u);
    // Each track event comes before the view moved to the thumb.
    EXPECT_EQ(events[0], (Event{SB_THUMBTRACK, false, 0}));
    EXPECT_EQ(events[1], (Event{SB_THUMBTRACK, false, during[0]}));
    EXPECT_EQ(events[2], (Event{SB_THUMBTRACK, false, during[1]}));
    // The release reports the exact thumb position first; the handler then rounds it, and nothing
    // moves the view back afterwards.
    EXPECT_EQ(events[3], (Event{SB_THUMBPOSITION, false, during[2]}));
    EXPECT_EQ(events[4].code, SB_ENDSCROLL);
    EXPECT_EQ(box->VertScrollBar().Position(), during[2] / 4 * 4);
    EXPECT_EQ(vbar()->sliderPosition(), during[2] / 4 * 4);
}

TEST_F(ScrollBox, WithoutSmoothScrollingTheViewWaitsForTheRelease)
{
    box->SmoothScrolling = false;
    const QPoint grab = part(vbar(), QStyle::SC_ScrollBarSlider).center();
    mouse::press(vbar(), grab);
    mouse::move(vbar(), grab + QPoint(0, 20));
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    EXPECT_EQ(box->Client()->y(), 0);
    // The bar's own slider moves with the mouse while the box's position stays at 0. The release
    // then applies this value, unrounded because no onScroll is set here.
    const int thumb = vbar()->sliderPosition();
    EXPECT_GT(thumb, 0);
    mouse::release(vbar(), grab + QPoint(0, 20));
    EXPECT_EQ(box->VertScrollBar().Position(), thumb);
    EXPECT_EQ(events, (std::vector<Event>{{SB_THUMBTRACK, false, 0}, {SB_THUMBPOSITION, false, thumb},
                                          {SB_ENDSCROLL, false, thumb}}));
}

TEST_F(ScrollBox, WheelScrollsByLinesAndReports)
{
    const QPoint p(50, 50);
    // A negative vertical angle delta turns the wheel towards the user, which scrolls down; 120 is
    // one notch.
    QWheelEvent down(p, box->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &down);
    // Unlike a click on an arrow, a wheel step sends no end code.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SB_LINEDOWN);
    EXPECT_GT(events[0].position, 0);
    EXPECT_EQ(events[0].position, box->VertScrollBar().Position());
}

TEST_F(ScrollBox, KeysNeverScrollAndSpecialKeysNeedTheOwnersClaim)
{
    std::vector<uint16_t> keys;
    box->OnKeyDown = [&](TScrollBoxEx*, uint16_t& key, TShiftState) { keys.push_back(key); };
    EXPECT_EQ(box->WantSpecialKey(VK_DOWN), 0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    // Unclaimed, the Down key never reaches OnKeyDown, while Page Down arrives without any claim.
    // Neither moves the view.
    EXPECT_EQ(keys, (std::vector<uint16_t>{34}));

    box->OnWantSpecialKey = [](TScrollBoxEx*, uint16_t code, bool& wanted) { wanted = code == VK_DOWN; };
    EXPECT_EQ(box->WantSpecialKey(VK_DOWN), 1);
    EXPECT_EQ(box->WantSpecialKey(VK_LEFT), 0);
    keys.clear();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Left);
    // Only Down is claimed, so Left is still held back although a claim handler is now set.
    EXPECT_EQ(keys, (std::vector<uint16_t>{VK_DOWN}));
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    EXPECT_TRUE(events.empty());
}

class Main : public QWidget, public TMessageReceiver {
public:
    std::vector<unsigned> got;
    void Dispatch(TMessage& m) override { got.push_back(m.Msg); }
};

TEST(ScrollBoxChain, ElementsReachTheMainWindowFromBothContainers)
{
    Main main;
    // Schematic: element -> panel -> drawing box -> main window.
    auto* drumoBox = new TScrollBoxEx(&main);
    auto* zeichenEbene = new QWidget;
    drumoBox->AlignClient(zeichenEbene);
    auto* onPlan = new TElement(zeichenEbene);
    onPlan->SetParent(zeichenEbene);
    // Three steps lead from the element over the panel and the box to the window, so the box's
    // inner widgets must not count as steps.
    EXPECT_EQ(ParentChain(onPlan, 3), &main);

    // Library: part -> library box -> pane -> main window; given to the box,
    // the part lands on the scrolled surface.
    auto* pane = new QWidget(&main);
    auto* library = new TScrollBoxEx(pane);
    auto* part = new TElement(&main);
    part->SetParent(library);
    // The two parents differ on purpose: the widget parent is the scrolled surface, the logical
    // one the box. If the surface counted in the chain, three steps would end at the pane.
    EXPECT_EQ(part->ParentWidget(), library->Client());
    EXPECT_EQ(part->Parent(), library);
    EXPECT_EQ(ParentChain(part, 3), &main);
}

TEST(ScrollBoxChain, AutoRangeFollowsTheControlsUntilARangeIsSet)
{
    QWidget top;
    top.resize(200, 150);
    auto* box = new TScrollBoxEx(&top);
    box->setGeometry(0, 0, 200, 150);
    top.show();
    auto* part = new TPaintBox;
    part->SetParent(box);
    part->SetBounds(10, 500, 40, 50);
    EXPECT_TRUE(box->AutoScroll());
    // The range reaches the lower edge of the control: top 500 plus height 50. Moving it to 700
    // below makes that 750.
    EXPECT_EQ(box->VertScrollBar().Range(), 550);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
    box->VertScrollBar().SetPosition(1000);
    EXPECT_EQ(box->VertScrollBar().Position(), 550 - box->ClientHeight());
    part->SetBounds(10, 700, 40, 50);
    EXPECT_EQ(box->VertScrollBar().Range(), 750);

    box->VertScrollBar().SetRange(300);
    EXPECT_FALSE(box->AutoScroll());
    part->SetBounds(10, 900, 40, 50);
    // The control now ends at 950, but the explicit range has switched the automatic one off and
    // stays at 300.
    EXPECT_EQ(box->VertScrollBar().Range(), 300);
}

}
