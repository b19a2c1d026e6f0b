/*
 * Drives drag and drop with synthetic mouse events on one small window and compares the exact
 * order of callbacks. The source's press handler calls BeginDrag; later moves and releases lead to
 * over, drop and end calls, and the handlers append their lines to one shared log. Logged
 * positions are relative to the control that gets the call, so one point reads differently for
 * target and source.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/DragDrop.h"
#include "support/Mouse.h"

namespace {

using Log = std::vector<std::string>;

std::string pt(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// A window with a drag source, a target that takes drops, a disabled control
// lying on the target, and a plain control that takes nothing.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win.setGeometry(0, 0, 300, 250);
        source = new TPaintBox(&win);
        source->SetParent(&win);
        source->SetBounds(10, 10, 20, 20);
        target = new QWidget(&win);
        target->setGeometry(100, 10, 100, 100);
        cover = new TPaintBox(&win);
        cover->SetParent(target);
        cover->SetBounds(20, 20, 20, 20);
        cover->SetEnabled(false);
        plain = new QWidget(&win);
        plain->setGeometry(10, 150, 100, 50);

        source->OnMouseDown = [this](TPaintBox* s, TMouseButton, TShiftState, int X, int Y) {
            BeginDrag(s, {X, Y}, immediate);
        };
        // The expected logs carry no pending suffix, so the drag must be finished before the
        // source gets its mouse up.
        source->OnMouseUp = [this](TPaintBox*, TMouseButton, TShiftState, int X, int Y) {
            log.push_back("up " + pt(X, Y) + (DragPending(source) ? " pending" : ""));
        };
        SetOnEndDrag(source, [this](QObject*, QObject* t, int X, int Y) {
            log.push_back(std::string("end ") + (t == target ? "target " : "none ") + pt(X, Y));
        });
        // The state indexes the names, so their order must match the values of TDragState. A
        // trailing question mark would show a wrong source.
        SetOnDragOver(target, [this](QObject*, QObject* s, int X, int Y, TDragState st, bool& accept) {
            static const char* names[] = {"enter", "leave", "move"};
            log.push_back(std::string("over ") + names[st] + " " + pt(X, Y) + (s == source ? "" : " ?"));
            accept = accepting;
        });
        SetOnDragDrop(target, [this](QObject*, QObject* s, int X, int Y) {
            log.push_back("drop " + pt(X, Y) + (Dragging() ? " dragging" : ""));
        });
        win.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    }

    // Drag state lives outside the fixture, so a test that stops halfway could leave a drag on a
    // source about to be destroyed. TearDown runs while the handlers and the log still exist.
    void TearDown() override { CancelDrag(); }

    // With the button held Qt sends every move to the pressed control.
    void press(QPoint p) { mouse::press(source, p, Qt::LeftButton); }
    // Positions are relative to the source at (10, 10): {100, 20} is window (110, 30), which is
    // (10, 20) in the target.
    void move(QPoint p) { mouse::move(source, p); }
    void release(QPoint p) { mouse::release(source, p, Qt::LeftButton); }

    QWidget win;
    TPaintBox* source = nullptr;
    QWidget* target = nullptr;
    TPaintBox* cover = nullptr;
    QWidget* plain = nullptr;
    bool accepting = true;
    bool immediate = false;
    Log log;
};

TEST_F(DragDropTest, FindsTheControlUnderThePointerThroughDisabledOnes)
{
    EXPECT_EQ(FindDragTarget(win.mapToGlobal(QPoint(15, 15))), source);
    EXPECT_EQ(FindDragTarget(win.mapToGlobal(QPoint(125, 35))), target);
    cover->SetEnabled(true);
    EXPECT_EQ(FindDragTarget(win.mapToGlobal(QPoint(125, 35))), cover);
    // Disabled or hidden, the plain control gives way to the window behind it.
    plain->setEnabled(false);
    EXPECT_EQ(FindDragTarget(win.mapToGlobal(QPoint(20, 160))), &win);
    plain->hide();
    EXPECT_EQ(FindDragTarget(win.mapToGlobal(QPoint(20, 160))), &win);
}

TEST_F(DragDropTest, StartsAfterFivePixelsAndDropsOnTheAcceptingTarget)
{
    press({5, 5});
    // The offset is 4 across and 3 down, a straight-line distance of exactly 5, so the threshold
    // cannot be measured along the diagonal.
    move({9, 8}); // 4 pixels: still pending
    EXPECT_FALSE(Dragging());
    EXPECT_TRUE(DragPending(source));
    move({10, 5}); // 5 pixels: over the source itself, which takes nothing
    EXPECT_TRUE(Dragging());
    EXPECT_TRUE(log.empty());
    move({100, 20});  // window (110, 30): the target
    move({115, 25});  // window (125, 35): through the disabled cover
    release({115, 25});
    // No leave comes before an accepted drop. The end call has target coordinates, the mouse up
    // those of the source.
    EXPECT_EQ(log, (Log{"over enter 10,20", "over move 25,25", "drop 25,25", "end target 25,25", "up 115,25"}));
    EXPECT_FALSE(DragPending(source));
}

TEST_F(DragDropTest, NoDropWithoutAcceptOrBeforeTheDragStarted)
{
    struct Case {
        const char* name;
        bool accepting;
        std::vector<QPoint> moves;
        Log expected;
    };
    // In the last case {20, 160} is window (30, 170), which relative to the target at (100, 10)
    // gives the leave position -70,160. With no taker the end call uses source coordinates, and it
    // comes even if the threshold was not reached.
    const Case cases[] = {
        {"below threshold", true, {{8, 8}}, {"end none 8,8", "up 8,8"}},
        {"refused", false, {{100, 20}}, {"over enter 10,20", "over leave 10,20", "end none 100,20", "up 100,20"}},
        // Leaving the target for a control that takes nothing.
        {"left", true, {{100, 20}, {20, 160}}, {"over enter 10,20", "over leave -70,160", "end none 20,160",
                                               "up 20,160"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        accepting = c.accepting;
        press({5, 5});
        for (QPoint p : c.moves)
            move(p);
        // The release repeats the last move, so a case needs at least one.
        release(c.moves.back());
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(DragPending(source));
    }
}

TEST_F(DragDropTest, TheSourceAlwaysGetsItsMouseUpOnce)
{
    // The release reaches another control.
    press({5, 5});
    move({100, 20});
    QTest::mouseRelease(target, Qt::LeftButton, {}, {10, 20});
    EXPECT_EQ(log, (Log{"over enter 10,20", "drop 10,20", "end target 10,20", "up 100,20"}));

    // The release got lost: the next move comes without the button.
    log.clear();
    press({5, 5});
    move({100, 20});
    // The target accepts, yet a move without the button ends the drag with a leave and no drop.
    mouse::send(source, QEvent::MouseMove, {100, 30}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log, (Log{"over enter 10,20", "over move 10,30", "over leave 10,30", "end none 100,30", "up 100,30"}));
    EXPECT_FALSE(DragPending(source));
    mouse::release(source, {100, 30}, Qt::LeftButton); // balances QTest's button state
}

// Moves that a widget under the pointer should see.
class MoveCounter : public QObject {
public:
    int moves = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        moves += e->type() == QEvent::MouseMove;
        return false;
    }
};

TEST_F(DragDropTest, AfterTheDropTheWidgetUnderThePointerHasItAgain)
{
    MoveCounter counter;
    // Without tracking, Qt delivers no moves to a widget while no button is held.
    target->setMouseTracking(true);
    target->installEventFilter(&counter);
    press({5, 5});
    move({100, 20});
    release({100, 20});
    ASSERT_EQ(log, (Log{"over enter 10,20", "drop 10,20", "end target 10,20", "up 100,20"}));
    // Moves seen during the drag do not matter; only the one after it must arrive, exactly once.
    const int during = counter.moves;
    mouse::move(target, {30, 30});
    EXPECT_EQ(counter.moves, during + 1);
}

TEST_F(DragDropTest, EscapeCancelsAndAnImmediateDragStartsAtThePress)
{
    press({5, 5});
    move({100, 20});
    // The key goes to the window, not the source. The drag is over at once, while the mouse up
    // still waits for the release.
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_FALSE(DragPending(source));
    release({100, 20});
    EXPECT_EQ(log, (Log{"over enter 10,20", "over leave 10,20", "end none 100,20", "up 100,20"}));

    log.clear();
    // The press handler reads this flag at each press, so the same source now drags without any
    // movement.
    immediate = true;
    press({5, 5});
    EXPECT_TRUE(Dragging());
    release({5, 5});
    EXPECT_EQ(log, (Log{"end none 5,5", "up 5,5"}));
}

} // namespace
