#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementMessages.h"
#include "support/Mouse.h"

namespace {

// Stands in for the main window: records every message as text, with "*"
// when the watched element is marked at that moment.
class Recorder : public QWidget, public TMessageReceiver {
public:
    std::vector<std::string> log;
    TElement* watched = nullptr;
    TElement* other = nullptr;

    void Dispatch(TMessage& m) override
    {
        std::string s = name(m.Msg);
        if (m.Msg == UM_MARKGROUP || m.Msg == UM_UNMARKGROUP)
            s += " " + std::to_string(m.WParam);
        if (m.Msg == UM_MOVEOBJECTS) {
            TDragOffset d = UnpackDragOffset(m.LParam);
            s += " " + std::to_string(d.dx) + "," + std::to_string(d.dy);
        }
        if (watched && watched->GetMarked())
            s += "*";
        log.push_back(s);
        // Unmarking everything is the main window's work, done before the
        // element marks itself.
        if (m.Msg == UM_DESELECTALL && other)
            other->SetMarked(false);
    }

    static std::string name(unsigned msg)
    {
        switch (msg) {
        case UM_DESELECTALL: return "DESELECTALL";
        case UM_MOVEOBJECTS: return "MOVEOBJECTS";
        case UM_CALCSELRECT: return "CALCSELRECT";
        case UM_DROPOBJECTS: return "DROPOBJECTS";
        case UM_DESELECTLIB: return "DESELECTLIB";
        case UM_MARKGROUP: return "MARKGROUP";
        case UM_UNMARKGROUP: return "UNMARKGROUP";
        case UM_CLEARHOVER: return "CLEARHOVER";
        default: return "?" + std::to_string(msg);
        }
    }
};

using Log = std::vector<std::string>;

// main window -> scroll box (its viewport is skipped) -> panel -> elements,
// as on the schematic.
class ElementProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.resize(400, 400);
        auto* box = new QScrollArea(&main);
        box->setGeometry(0, 0, 400, 400);
        panel = new QWidget;
        panel->resize(1000, 1000);
        box->setWidget(panel);
        e = new TElement(panel);
        e->SetParent(panel);
        e->SetBounds(40, 40, 30, 20);
        other = new TElement(panel);
        other->SetParent(panel);
        other->SetBounds(200, 40, 30, 20);
        main.watched = e;
        main.other = other;
        main.show();
    }

    void press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse::press(e, p, b, mods);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse::release(e, p, b); }
    // A move while a button is held.
    void drag(QPoint p, Qt::KeyboardModifiers mods = {}) { mouse::move(e, p, mods); }
    // A move with no button held.
    void hover(TElement* w, QPoint p) { mouse::move(w, p); }

    Recorder main;
    QWidget* panel = nullptr;
    TElement* e = nullptr;
    TElement* other = nullptr;
};

TEST_F(ElementProtocol, PlainClickUnmarksTheRestThenMarksAndComputesExtents)
{
    other->SetMarked(true);
    press({5, 5});
    release({5, 5});
    // The pointer reaches the element before it presses.
    EXPECT_EQ(main.log, (Log{"CLEARHOVER", "DESELECTLIB", "DESELECTALL", "CALCSELRECT*", "DROPOBJECTS*"}));
    EXPECT_TRUE(e->GetMarked());
    EXPECT_FALSE(other->GetMarked());
    EXPECT_EQ(e->GrabPoint, (TSmallPoint{5, 5}));
}

TEST_F(ElementProtocol, PressWithShiftAndGroups)
{
    struct Case {
        bool shift;
        bool markedBefore;
        int16_t group;
        Log expected;
        bool markedAfter;
    };
    const Case cases[] = {
        {true, true, 3, {"DESELECTLIB*", "UNMARKGROUP 3", "CALCSELRECT"}, false},
        {true, false, 3, {"DESELECTLIB", "MARKGROUP 3*", "CALCSELRECT*"}, true},
        {true, true, 0, {"DESELECTLIB*", "CALCSELRECT"}, false},
        // A marked element keeps the block; its group is still marked.
        {false, true, 3, {"DESELECTLIB*", "MARKGROUP 3*", "CALCSELRECT*"}, true},
        {false, false, 3, {"DESELECTLIB", "DESELECTALL", "MARKGROUP 3*", "CALCSELRECT*"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " marked " << c.markedBefore << " group " << c.group);
        e->SetMarked(c.markedBefore);
        e->Group = c.group;
        other->SetMarked(true);
        hover(e, {3, 3});
        main.log.clear();
        press({3, 3}, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        release({3, 3});
        main.log.pop_back(); // the drop
        EXPECT_EQ(main.log, c.expected);
        EXPECT_EQ(e->GetMarked(), c.markedAfter);
        // Only a plain press on an unmarked element unmarks the others.
        EXPECT_EQ(other->GetMarked(), c.shift || c.markedBefore);
    }
}

TEST_F(ElementProtocol, DragReportsSnappedOffsetsOnlyWhenTheyChange)
{
    press({10, 10});
    main.log.clear();
    drag({7, 17});  // (-3, 7) -> (0, 4)
    drag({8, 18});  // (-2, 8) -> (0, 8)
    drag({9, 19});  // (-1, 9) -> (0, 8): unchanged, nothing sent
    drag({1, 10});  // (-9, 0) -> (-8, 0)
    drag({7, 17}, Qt::ControlModifier); // exact
    release({7, 17});
    // The element is lit since the pointer reached it: the drag asks for no hover.
    EXPECT_EQ(main.log,
              (Log{"MOVEOBJECTS 0,4*", "MOVEOBJECTS 0,8*", "MOVEOBJECTS -8,0*", "MOVEOBJECTS -3,7*", "DROPOBJECTS*"}));
    EXPECT_EQ(e->LastDrag, (TSmallPoint{-3, 7}));
}

TEST_F(ElementProtocol, LastDragSurvivesTheNextPress)
{
    press({10, 10});
    drag({18, 10});
    release({18, 10});
    EXPECT_EQ(e->LastDrag, (TSmallPoint{8, 0}));
    main.log.clear();
    press({10, 10});
    drag({11, 11});
    EXPECT_EQ(main.log, (Log{"DESELECTLIB*", "CALCSELRECT*", "MOVEOBJECTS 0,0*"}));
    release({11, 11});

    // A never dragged element sends nothing below 4 pixels.
    main.log.clear();
    main.watched = nullptr;
    mouse::press(other, {10, 10});
    mouse::move(other, {13, 12});
    mouse::release(other, {13, 12});
    EXPECT_EQ(main.log, (Log{"CLEARHOVER", "DESELECTLIB", "DESELECTALL", "CALCSELRECT", "DROPOBJECTS"}));
}

TEST_F(ElementProtocol, RightButtonIsLeftToTheKinds)
{
    press({5, 5}, {}, Qt::RightButton);
    drag({15, 15});
    release({15, 15}, Qt::RightButton);
    // Only the hover of the move: no selection, no move, no drop.
    EXPECT_EQ(main.log, (Log{"CLEARHOVER"}));
    EXPECT_FALSE(e->GetMarked());
}

TEST_F(ElementProtocol, HoverClearsOthersOncePerEntry)
{
    hover(e, {1, 1});
    hover(e, {2, 2});
    EXPECT_EQ(main.log, (Log{"CLEARHOVER"}));
    EXPECT_TRUE(e->GetHighlighted());
    EXPECT_EQ(e->InkColor(), ElementColors::Silver);

    // Without hover highlighting every move asks again and the flag stays.
    main.log.clear();
    other->HoverEnabled = false;
    main.watched = nullptr;
    hover(other, {1, 1});
    hover(other, {2, 2});
    EXPECT_EQ(main.log, (Log{"CLEARHOVER", "CLEARHOVER"}));
    EXPECT_FALSE(other->GetHighlighted());

    e->HoverEnabled = false;
    e->SetHighlighted(false);
    EXPECT_TRUE(e->GetHighlighted());
}

TEST_F(ElementProtocol, SelectIfIntersects)
{
    struct Case {
        QRect r;
        bool hit;
    };
    // The element covers x 40..69 and y 40..59.
    const Case cases[] = {
        {QRect(0, 0, 41, 41), true},
        {QRect(69, 59, 1, 1), true},
        {QRect(70, 40, 10, 10), false},
        {QRect(40, 60, 10, 10), false},
        {QRect(0, 0, 500, 500), true},
        {QRect(50, 50, 0, 10), false},
    };
    e->Group = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x() << "," << c.r.y() << " " << c.r.width() << "x" << c.r.height());
        e->SetMarked(false);
        main.log.clear();
        e->SelectIfIntersects(c.r);
        EXPECT_EQ(e->GetMarked(), c.hit);
        EXPECT_EQ(main.log, c.hit ? Log{"MARKGROUP 2*"} : Log{});
    }
    e->Group = 0;
    main.log.clear();
    e->SelectIfIntersects(QRect(0, 0, 500, 500));
    EXPECT_TRUE(main.log.empty());
}

class CountingElement : public TElement {
public:
    using TElement::TElement;
    int changes = 0;
    void MarkedChanged() override { ++changes; }
};

TEST(Element, MarkedChangedOnlyOnAChange)
{
    CountingElement c;
    c.SetMarked(false);
    c.SetMarked(true);
    c.SetMarked(true);
    c.SetMarked(false);
    EXPECT_EQ(c.changes, 2);
}

TEST(Element, DefaultsAndSnap)
{
    TElement e;
    EXPECT_TRUE(e.SnapToGrid);
    EXPECT_TRUE(e.HoverEnabled);
    EXPECT_FALSE(e.GetMarked() || e.GetHidden() || e.GetHighlighted() || e.EditTarget);
    EXPECT_EQ(e.Group, 0);
    EXPECT_EQ(e.Snap({-3, -5}), QPoint(0, -4));
    e.Origin = {2, 2};
    EXPECT_EQ(e.Snap({10, 10}), QPoint(6, 6));
    e.SetHidden(true);
    EXPECT_TRUE(e.GetHidden());
}

// An element that fills itself with its ink.
class Swatch : public TElement {
public:
    using TElement::TElement;

protected:
    void Paint() override
    {
        Canvas()->Brush.Color = InkColor();
        Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    }
};

// The colour rule as the screen shows it, the states reached as the user
// reaches them: the pointer over the element hovers it, a press marks it,
// and the main window clears the hover when the pointer leaves.
TEST_F(ElementProtocol, InkFollowsTheColourRuleOnScreen)
{
    auto* s = new Swatch(panel);
    s->SetParent(panel);
    s->SetBounds(100, 100, 10, 10);
    auto shown = [s] { return mouse::grab(s).pixel(5, 5) & 0xFFFFFFu; };
    EXPECT_EQ(shown(), 0x000000u);
    mouse::move(s, {5, 5});
    EXPECT_EQ(shown(), 0xC0C0C0u);
    mouse::click(s, {5, 5});
    EXPECT_EQ(shown(), 0xFF00FFu);
    s->SetHighlighted(false);
    EXPECT_EQ(shown(), 0xFF0000u);
    // Without the hover option the pointer changes nothing.
    s->HoverEnabled = false;
    s->SetMarked(false);
    mouse::move(s, {4, 4});
    EXPECT_EQ(shown(), 0x000000u);
}

TEST(DragOffset, PacksAsTheSignedSum)
{
    EXPECT_EQ(PackDragOffset(-4, 8), 8 * 65536 - 4);
    EXPECT_EQ(PackDragOffset(0, -4), -262144);
    EXPECT_EQ(PackDragOffset(-1, 0), -1);
    EXPECT_EQ(UnpackDragOffset(8 * 65536 - 4), (TDragOffset{-4, 8}));
    EXPECT_EQ(UnpackDragOffset(-262144), (TDragOffset{0, -4}));
}

TEST(DragOffset, RoundTripsOverTheWholeInt16Range)
{
    const int edges[] = {-32768, -32767, -4, -1, 0, 1, 4, 32766, 32767};
    for (int a : edges) {
        for (int v = -32768; v <= 32767; ++v) {
            const auto x = static_cast<int16_t>(v);
            const auto y = static_cast<int16_t>(a);
            ASSERT_EQ(UnpackDragOffset(PackDragOffset(x, y)), (TDragOffset{x, y})) << v << "," << a;
            ASSERT_EQ(UnpackDragOffset(PackDragOffset(y, x)), (TDragOffset{y, x})) << a << "," << v;
        }
    }
}

}
