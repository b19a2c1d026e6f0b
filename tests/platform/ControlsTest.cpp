/*
 * Checks how TPaintBox controls share one QWidget: how they are drawn, stacked and freed, and
 * which of them gets the mouse. The tests send synthetic mouse events to a shown window. Boxes and
 * window append what reaches them to one shared log, so a comparison with the expected list also
 * proves the order across receivers and that nobody else was told. The last test needs no shown
 * window: it compares position lookups with a plain search while controls are changed at random.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "support/Mouse.h"

namespace {

using Log = std::vector<std::string>;

// A control that fills its bounds with one colour and tells what it gets.
class Box : public TPaintBox {
public:
    // The rectangle is in the parent's coordinates, while the handlers log positions in the box's
    // own: a box at 20,20 logs widget point 25,25 as 5,5.
    Box(QObject* owner, QWidget* parent, const std::string& name, QRect r, TColor colour, Log* log)
        : TPaintBox(owner), name(name), colour(colour), log(log)
    {
        SetParent(parent);
        SetBounds(r.x(), r.y(), r.width(), r.height());
    }
    std::string name;
    TColor colour;
    // Not owned, and shared with the other boxes and the Surface, so entries from different
    // receivers stand in the order they happened.
    Log* log;
    int paints = 0;
    std::function<void()> onDblClick;

    void Paint() override
    {
        ++paints;
        Canvas()->Brush.Color = colour;
        // Wider than the control: what lies outside its bounds must not show.
        Canvas()->FillRect(Rect(-50, -50, Width() + 50, Height() + 50));
    }
    // Logs the button as a number, 0 for left and 1 for right, and puts "double" before the
    // position if ssDouble is set: "a down 0 double 5,5".
    void MouseDown(TMouseButton b, TShiftState s, int X, int Y) override
    {
        log->push_back(name + " down " + std::to_string(b) + (s & ssDouble ? " double " : " ") + pt(X, Y));
    }
    void MouseMove(TShiftState s, int X, int Y) override
    {
        log->push_back(name + " move" + (s & ssLeft ? " held " : " ") + pt(X, Y));
    }
    void MouseUp(TMouseButton b, TShiftState, int X, int Y) override
    {
        log->push_back(name + " up " + std::to_string(b) + " " + pt(X, Y));
    }
    void DblClick() override
    {
        // Logged before the handler runs, because the handler may delete this box and its members
        // with it.
        log->push_back(name + " dblclick");
        if (onDblClick)
            onDblClick();
    }
    void CaptureLost() override { log->push_back(name + " lost"); }
    static std::string pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// A shown widget with controls on it; the widget logs what reaches it itself.
class Surface : public QWidget {
public:
    // Must be set before the first mouse event, as the handlers use it without a null check.
    Log* log = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override { log->push_back("widget down " + pos(e)); }
    void mouseMoveEvent(QMouseEvent* e) override { log->push_back("widget move " + pos(e)); }
    void mouseReleaseEvent(QMouseEvent* e) override { log->push_back("widget up " + pos(e)); }
    static std::string pos(QMouseEvent* e)
    {
        return Box::pt(e->position().toPoint().x(), e->position().toPoint().y());
    }
};

class Controls : public ::testing::Test {
protected:
    // a covers x 20 to 79 and y 20 to 59, b covers x 50 to 109 and y 30 to 69, so they overlap
    // from 50,30 to 79,59. The pointer is then parked at 290,190, over neither box, and the log
    // emptied. That is why a first press on a logs "a move 5,5" before its "down".
    void SetUp() override
    {
        w.log = &log;
        w.resize(300, 200);
        w.setAutoFillBackground(true);
        QPalette pal = w.palette();
        pal.setColor(QPalette::Window, Qt::white);
        w.setPalette(pal);
        a = new Box(&w, &w, "a", {20, 20, 60, 40}, clRed, &log);
        b = new Box(&w, &w, "b", {50, 30, 60, 40}, clBlue, &log); // over a
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        mouse::move(&w, {290, 190});
        log.clear();
    }
    // Pending events run first so that updates asked for by the test are done. The mask drops the
    // alpha byte, so an opaque red 0xFFFF0000 compares as 0xFF0000.
    QRgb shown(QPoint p)
    {
        QApplication::processEvents();
        return w.grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0) & 0xFFFFFF;
    }

    Surface w;
    Log log;
    // Both boxes have w as owner and as parent, so the fixture does not delete them.
    Box* a = nullptr;
    Box* b = nullptr;
};

// Point 60,40 lies in both boxes and shows which is on top. Point 15,15 is outside a but inside
// the oversized fill, which would start at widget -30,-30, so white there proves the clipping.
TEST_F(Controls, DrawnInStackingOrderWithinTheirBounds)
{
    EXPECT_EQ(shown({30, 30}), 0xFF0000u);
    EXPECT_EQ(shown({60, 40}), 0x0000FFu); // b over a
    EXPECT_EQ(shown({15, 15}), 0xFFFFFFu); // a's paint beyond its bounds is cut
    a->BringToFront();
    EXPECT_EQ(shown({60, 40}), 0xFF0000u);
    a->SendToBack();
    EXPECT_EQ(shown({60, 40}), 0x0000FFu);
    b->Hide();
    EXPECT_EQ(shown({60, 40}), 0xFF0000u);
    b->Show();
    b->SetBounds(200, 100, 20, 20);
    EXPECT_EQ(shown({60, 40}), 0xFF0000u);
    EXPECT_EQ(shown({205, 105}), 0x0000FFu);
}

TEST_F(Controls, APaintTouchesOnlyTheControlsInItsRegion)
{
    auto* far = new Box(&w, &w, "far", {250, 150, 20, 20}, clGreen, &log);
    // Lets the paints caused by adding the new box finish, otherwise they would be counted after
    // the numbers below are taken.
    QApplication::processEvents();
    const int before = far->paints, aBefore = a->paints;
    // repaint() draws at once, so the counts can be read on the next line. The region 25,25 to
    // 29,29 touches a alone.
    w.repaint(QRect(25, 25, 5, 5));
    EXPECT_EQ(a->paints, aBefore + 1);
    EXPECT_EQ(far->paints, before);
    far->Repaint();
    EXPECT_EQ(far->paints, before + 1);
}

// The right button goes down and up while the left is still held, and its release must not end the
// capture. Positions stay relative to a even far outside it. Only after the left release does
// widget point 60,40 go to b, as 10,10.
TEST_F(Controls, ThePressedControlKeepsTheMouseUntilTheLastRelease)
{
    mouse::press(a, {5, 5});
    mouse::move(a, {200, 150}); // far outside a, over nothing
    mouse::press(a, {200, 150}, Qt::RightButton);
    mouse::release(a, {200, 150}, Qt::RightButton);
    mouse::release(a, {200, 150});
    mouse::move(&w, {60, 40}); // over b now
    EXPECT_EQ(log, (Log{"a move 5,5", "a down 0 5,5", "a move held 200,150", "a down 1 200,150", "a up 1 200,150",
                        "a up 0 200,150", "b move 10,10"}));
}

TEST_F(Controls, AMoveWithNoButtonEndsACaptureWhoseReleaseWasTaken)
{
    mouse::press(a, {5, 5});
    // A modal loop took the release: the next move comes with no button.
    mouse::send(a, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::NoButton);
    // The move before this one ended the capture; this one goes by position. a's 50,30 is widget
    // 70,50, which is b's 20,20.
    mouse::send(a, QEvent::MouseMove, {50, 30}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log.back(), "b move 20,20"); // no longer a's
    mouse::release(&w, {70, 50}); // balances the test's button state
}

// After ReleaseCapture the held move and the release log nothing, though the pointer is over b.
// The first move after the release is ordinary again: a's 45,25 is widget 65,45, so b gets 15,15.
TEST_F(Controls, AReleasedCaptureLeavesTheRestOfThePressToNobody)
{
    mouse::press(a, {5, 5});
    EXPECT_EQ(CaptureControl(), a);
    ReleaseCapture();
    EXPECT_EQ(CaptureControl(), nullptr);
    mouse::move(a, {40, 20}); // over b, the button still held
    mouse::release(a, {40, 20});
    mouse::move(a, {45, 25});
    EXPECT_EQ(log, (Log{"a move 5,5", "a down 0 5,5", "a lost", "b move 15,15"}));
}

// Whatever takes the release of a press from the control that holds the
// mouse, the control hears of it at once, once, and the rest of the press
// reaches nobody; the next press is an ordinary one.
TEST_F(Controls, ACaptureThatLosesItsReleaseTellsTheControlAtOnce)
{
    struct Case {
        const char* name;
        std::function<void()> interrupt; // returns with the release taken
    } cases[] = {
        {"a modal dialog",
         [this] {
             QDialog dlg(&w);
             // exec() blocks, so the check has to run from the dialog's own event loop, and done()
             // there lets exec() return.
             QTimer::singleShot(0, &dlg, [&] {
                 EXPECT_EQ(log.back(), "a lost") << "told once the dialog is up";
                 dlg.done(0);
             });
             dlg.exec();
         }},
        {"a dialog answered by script",
         [this] {
             SetModalAnswerer([&](const ModalRequest&) {
                 EXPECT_EQ(log.back(), "a lost") << "told before the answer";
                 return ModalAnswer{IDOK, {}};
             });
             MessageBox(&w, "?", "?", MB_OK);
             // Taken off again so that it answers no modal request of a later case or test.
             SetModalAnswerer(nullptr);
         }},
        {"a menu",
         [this] {
             QMenu menu(&w);
             menu.addAction("x");
             // popup() returns without waiting for a choice, unlike exec(), so the check can
             // follow directly.
             menu.popup(w.mapToGlobal(QPoint(150, 150)));
             EXPECT_EQ(log.back(), "a lost") << "told once the menu is up";
             menu.close();
         }},
        {"the program", [] { ReleaseCapture(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        mouse::press(a, {5, 5});
        ASSERT_EQ(CaptureControl(), a);
        c.interrupt();
        EXPECT_EQ(CaptureControl(), nullptr);
        // This move and the release belong to the interrupted press and must leave no entry. The
        // release also lifts the button, so the move to 12,12 and the click after it count as new.
        mouse::move(a, {10, 10});
        mouse::release(a, {10, 10});
        mouse::move(a, {12, 12});
        mouse::click(a, {12, 12});
        EXPECT_EQ(log, (Log{"a move 5,5", "a down 0 5,5", "a lost", "a move 12,12", "a down 0 12,12", "a up 0 12,12"}));
    }
}

// A release that went elsewhere unseen shows at the next event: a move
// with no button, or a press of a first button.
TEST_F(Controls, ACaptureWhoseReleaseWentUnseenEndsAtTheNextEvent)
{
    mouse::press(a, {5, 5});
    mouse::send(a, QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log.back(), "a move 6,6");
    EXPECT_EQ(log[log.size() - 2], "a lost");
    mouse::release(a, {6, 6}); // balances the test's button state
    log.clear();
    mouse::press(a, {5, 5});
    // A left press while a still holds the mouse, with no other button down, means the earlier
    // release was missed. a is told first, then the press goes by position: a's 40,20 is b's
    // 10,10. A raw send adds no move before it.
    mouse::send(a, QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log, (Log{"a move 5,5", "a down 0 5,5", "a lost", "b down 0 10,10"}));
    mouse::release(a, {40, 20});
}

// A click on disabled b falls to a below it, at a's 40,20. With a transparent too, the widget
// itself gets the click at 25,25.
TEST_F(Controls, DisabledAndTransparentControlsLetTheMouseThrough)
{
    b->SetEnabled(false);
    mouse::click(b, {10, 10});
    EXPECT_EQ(log, (Log{"a move 40,20", "a down 0 40,20", "a up 0 40,20"}));
    log.clear();
    a->SetTransparentForMouse(true);
    mouse::click(a, {5, 5});
    EXPECT_EQ(log, (Log{"widget move 25,25", "widget down 25,25", "widget up 25,25"}));
    // Passing true lets the lookup return disabled controls, so b is found, but a control
    // transparent to the mouse stays unfound.
    EXPECT_EQ(ControlAtPos(&w, {25, 25}, true), nullptr);
    EXPECT_EQ(ControlAtPos(&w, {60, 40}, true), b);
}

// The capture rule holds for the widget as well: 30,30 lies inside a, yet a logs nothing until the
// button is up.
TEST_F(Controls, APressOnTheBareWidgetKeepsTheMoveForTheWidget)
{
    mouse::press(&w, {5, 5});
    mouse::move(&w, {30, 30}); // over a, but the widget holds the mouse
    mouse::release(&w, {30, 30});
    EXPECT_EQ(log, (Log{"widget move 5,5", "widget down 5,5", "widget move 30,30", "widget up 30,30"}));
}

TEST_F(Controls, DoubleClickComesFirstThenThePressMarkedDouble)
{
    mouse::doubleClick(a, {5, 5});
    EXPECT_EQ(log, (Log{"a move 5,5", "a down 0 5,5", "a up 0 5,5", "a dblclick", "a down 0 double 5,5",
                        "a up 0 5,5"}));
    // Another button's double-click is only its press marked double.
    log.clear();
    // No move is logged first, because the pointer already rests at 5,5.
    mouse::doubleClick(a, {5, 5}, Qt::RightButton);
    EXPECT_EQ(log, (Log{"a down 1 5,5", "a up 1 5,5", "a down 1 double 5,5", "a up 1 5,5"}));
    // Freed in its double-click: no press follows, nothing breaks.
    log.clear();
    // QPointer turns null when its object is destroyed, so it can be tested after the delete where
    // a itself must not be used.
    QPointer<TPaintBox> alive(a);
    a->onDblClick = [this] { delete a; };
    mouse::doubleClick(a, {5, 5});
    EXPECT_FALSE(alive);
    EXPECT_EQ(log, (Log{"a down 0 5,5", "a up 0 5,5", "a dblclick"}));
}

TEST_F(Controls, OwnersAndParentsFreeTheirControls)
{
    QPointer<TPaintBox> owned, parented;
    {
        QObject owner;
        auto* widget = new QWidget;
        owned = new TPaintBox(&owner);
        owned->SetParent(widget);
        parented = new TPaintBox;
        parented->SetParent(widget);
        // The owner is still alive here, so this shows that the parent frees a control even if
        // another object owns it.
        delete widget; // the parent takes both off and frees what it holds
        EXPECT_FALSE(parented);
        EXPECT_FALSE(owned);
    }
    QObject owner;
    QPointer<TPaintBox> c = new TPaintBox(&owner);
    c->SetParent(&w);
    // a and b from the fixture plus this one. Deleting a control directly must also take it off
    // its parent's count.
    EXPECT_EQ(ControlCount(&w), 3);
    delete c.data();
    EXPECT_EQ(ControlCount(&w), 2);
}

// The control's cursor is put on the widget itself, so w.cursor() reports it, and the widget's own
// shape has to come back afterwards.
TEST_F(Controls, TheCursorIsTheControlsOverItAndTheWidgetsElsewhere)
{
    w.setCursor(Qt::IBeamCursor);
    a->SetCursor(Qt::SizeHorCursor);
    mouse::move(a, {5, 5});
    EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
    mouse::move(&w, {250, 150});
    EXPECT_EQ(w.cursor().shape(), Qt::IBeamCursor);
    // Pressed, the control keeps its cursor wherever the pointer goes.
    mouse::press(a, {5, 5});
    mouse::move(&w, {250, 150});
    EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
    // The release alone restores the widget's cursor, with no further move needed.
    mouse::release(&w, {250, 150});
    EXPECT_EQ(w.cursor().shape(), Qt::IBeamCursor);
}

TEST_F(Controls, ARightClickPopsUpTheControlsMenuOrAsksTheWidget)
{
    QMenu menu;
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        // aboutToShow comes before the menu is visible, so the close is left to the event loop.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    int asked = 0;
    // With this policy Qt emits customContextMenuRequested, which is how the test counts requests
    // that reach the widget.
    w.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&w, &QWidget::customContextMenuRequested, [&] { ++asked; });
    a->PopupMenu = &menu;
    mouse::click(a, {5, 5}, Qt::RightButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked, 0);
    // A menu that does not pop up by itself leaves the request to the widget.
    a->AutoPopup = false;
    mouse::click(a, {5, 5}, Qt::RightButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked, 1);
}

// The grid of cells finds what a walk over every control would find, through
// moves across cells, huge and empty controls, restacking, hiding and freeing.
TEST(ControlGrid, FindsTheTopmostControlAsAWalkOverAllWould)
{
    QWidget w;
    std::vector<TPaintBox*> all;
    // next only grows, so no two controls share a number. With next at 400, a control brought to
    // front gets 400, and one then sent to back gets -401, below all earlier ones.
    std::map<TPaintBox*, int> order; // stacking, higher on top
    int next = 0;
    // A fixed seed gives the same sequence in each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    auto randomRect = [&] {
        const int kind = rng.bounded(10);
        if (kind == 0)
            return QRect(rng.bounded(-500, 500), rng.bounded(-500, 500), rng.bounded(2000, 7000),
                         rng.bounded(2000, 7000)); // larger than many cells
        if (kind == 1)
            return QRect(rng.bounded(-200, 6000), rng.bounded(-200, 6000), 0, rng.bounded(1, 20)); // no pixels
        return QRect(rng.bounded(-200, 6000), rng.bounded(-200, 6000), rng.bounded(1, 300), rng.bounded(1, 300));
    };
    auto addOne = [&] {
        auto* c = new TPaintBox(&w);
        c->SetParent(&w);
        const QRect r = randomRect();
        c->SetBounds(r.x(), r.y(), r.width(), r.height());
        all.push_back(c);
        order[c] = next++;
    };
    for (int i = 0; i < 400; ++i)
        addOne();
    // The reference answer: among the visible controls that contain the point, and are enabled
    // unless disabled ones are allowed, the one with the highest order. It is right only while
    // each restacking below is mirrored in order.
    auto brute = [&](QPoint p, bool allowDisabled) {
        TPaintBox* best = nullptr;
        for (TPaintBox* c : all)
            if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().contains(p) &&
                (!best || order[c] > order[best]))
                best = c;
        return best;
    };
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < 40; ++k) {
            TPaintBox* c = all[rng.bounded(int(all.size()))];
            switch (rng.bounded(6)) {
            case 0: {
                const QRect r = randomRect();
                c->SetBounds(r.x(), r.y(), r.width(), r.height());
                break;
            }
            case 1:
                // A shift of at most 70 pixels with the size kept, unlike case 0, which places the
                // control afresh.
                c->SetBounds(c->Left() + rng.bounded(-70, 70), c->Top() + rng.bounded(-70, 70), c->Width(),
                             c->Height());
                break;
            case 2:
                c->BringToFront();
                order[c] = next++;
                break;
            case 3:
                c->SendToBack();
                order[c] = -(next++);
                break;
            case 4:
                c->SetVisible(!c->Visible());
                break;
            case 5:
                c->SetEnabled(!c->Enabled());
                break;
            }
        }
        // Some go, some come.
        for (int k = 0; k < 5; ++k) {
            // The control leaves order, the widget and all together, as brute would otherwise read
            // a deleted one. Each removal is paired with a new control, so the number stays at
            // 400.
            const int i = rng.bounded(int(all.size()));
            order.erase(all[i]);
            delete all[i];
            all.erase(all.begin() + i);
            addOne();
        }
        // The points reach past the range where the small controls are placed, so both sides must
        // also agree on null where nothing lies.
        for (int k = 0; k < 300; ++k) {
            const QPoint p(rng.bounded(-300, 6300), rng.bounded(-300, 6300));
            ASSERT_EQ(ControlAtPos(&w, p, false), brute(p, false)) << round << " " << p.x() << "," << p.y();
            ASSERT_EQ(ControlAtPos(&w, p, true), brute(p, true)) << round << " " << p.x() << "," << p.y();
        }
    }
    EXPECT_EQ(ControlCount(&w), int(all.size()));
}

} // namespace
