#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "support/Mouse.h"
#include "support/XServer.h"

// What the tests' display promises every test: the only input a window gets
// is the input the test makes, where the window system shows the window.
namespace {

struct Seen {
    QEvent::Type type;
    QPoint at;
    Qt::MouseButtons buttons;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << int(s.type) << " at " << s.at.x() << "," << s.at.y() << " buttons " << int(s.buttons);
}

// Every mouse event the widget gets, and with `crossings` its enter and
// leave events too.
class Recorder : public QObject {
public:
    explicit Recorder(QWidget* w, bool crossings = false) : crossings(crossings) { w->installEventFilter(this); }
    const bool crossings;
    std::vector<Seen> seen;

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            seen.push_back({e->type(), me->position().toPoint(), me->buttons()});
            break;
        }
        case QEvent::Enter:
        case QEvent::Leave:
            if (crossings)
                seen.push_back({e->type(), {}, {}});
            break;
        default:
            break;
        }
        return false;
    }
};

TEST(TestDisplay, TheRealPointerSendsNoWindowAnEventOfItsOwn)
{
    if (!testenv::onRealX())
        GTEST_SKIP() << "only a real X server has a pointer of its own";
    QWidget w;
    w.resize(300, 200);
    w.setMouseTracking(true);
    Recorder r(&w, true);
    // Mapped under the pointer: the window manager puts it at the centre.
    QCursor::setPos(w.screen()->geometry().center());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Out of the window, back into it and across it, as a hand would.
    const QPoint inside = w.mapToGlobal(QPoint(150, 100));
    QCursor::setPos(w.mapToGlobal(QPoint(-20, 100)));
    QCursor::setPos(inside - QPoint(20, 0));
    QCursor::setPos(inside);
    // The server sent whatever the pointer caused before it told of this move.
    w.move(w.pos() + QPoint(7, 0));
    ASSERT_TRUE(testenv::settled(&w));
    EXPECT_EQ(r.seen, std::vector<Seen>{});
    EXPECT_EQ(QCursor::pos(), inside);
}

TEST(TestDisplay, AGestureBegunAsTheWindowAppearsStaysWhereItBegan)
{
    QWidget w;
    w.resize(200, 200);
    Recorder r(&w);
    w.show();
    mouse::press(&w, {50, 50});
    // The window manager places the window meanwhile.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    mouse::release(&w, {50, 50});
    const std::vector<Seen> pressAndRelease{{QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton},
                                            {QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton}};
    EXPECT_EQ(r.seen, pressAndRelease);
}

TEST(TestDisplay, QCursorFindsThePointerWhereTheTestsInputIs)
{
    if (!testenv::onRealX())
        GTEST_SKIP() << "the offscreen platform's pointer moves only when told to";
    QWidget w;
    w.resize(200, 200);
    w.show();
    mouse::move(&w, {30, 40});
    EXPECT_EQ(QCursor::pos(), w.mapToGlobal(QPoint(30, 40)));
    mouse::press(&w, {60, 70});
    EXPECT_EQ(QCursor::pos(), w.mapToGlobal(QPoint(60, 70)));
    mouse::release(&w, {60, 70});
}

} // namespace
