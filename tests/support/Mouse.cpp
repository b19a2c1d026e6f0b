#include "support/Mouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "support/XServer.h"

namespace mouse {

namespace {

// Updates the held set before the event is built, so a press lists its own button among buttons()
// and a release no longer does, as in Qt's own events.
void direct(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    using QTestPrivate::qtestMouseButtons;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        qtestMouseButtons |= b;
    else if (type == QEvent::MouseButtonRelease)
        qtestMouseButtons &= ~b;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, qtestMouseButtons, m);
    QApplication::sendEvent(w, &e);
}

// Input goes to a window only where the window system has put it: a window
// that moved between a press and its release would have the release at
// another point of the screen, taken for a move with the button held.
void waitUntilSettled(QWidget* top)
{
    if (const ::testing::AssertionResult r = testenv::settled(top); !r)
        ADD_FAILURE() << "Mauseingabe: " << r.message();
}

void send(QTest::MouseAction action, QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    Q_ASSERT_X(win, "mouse", "the control's window is not shown");
    waitUntilSettled(top);
    const QPoint inTop = w->mapTo(top, p);
    // The window system drops a move to where the pointer already is; a
    // test that moves there again (a new fixture, the same spot) still means it.
    static QPoint lastGlobal(-1, -1);
    // Presses the window never saw are followed by moves and releases it
    // does not see either.
    static bool pressedDirect = false;
    const QPoint global = top->mapToGlobal(inTop);
    const bool repeatedMove = action == QTest::MouseMove && global == lastGlobal;
    lastGlobal = global;
    const bool held = QTestPrivate::qtestMouseButtons != Qt::NoButton;
    const bool grabbed = held && (action == QTest::MouseMove || action == QTest::MouseRelease);
    bool viaWindow = !repeatedMove && top->rect().contains(inTop) &&
                     (grabbed ? !pressedDirect : w->visibleRegion().contains(p));
    if (!held)
        pressedDirect = !viaWindow && action != QTest::MouseMove;
    testenv::movePointer(global);
    if (viaWindow) {
        QTest::mouseEvent(action, win, b, m, inTop);
        return;
    }
    // Scrolled out of the window's sight: straight to the widget there.
    switch (action) {
    case QTest::MousePress:
        direct(w, QEvent::MouseButtonPress, p, b, m);
        break;
    case QTest::MouseRelease:
        direct(w, QEvent::MouseButtonRelease, p, b, m);
        break;
    case QTest::MouseClick:
        direct(w, QEvent::MouseButtonPress, p, b, m);
        direct(w, QEvent::MouseButtonRelease, p, b, m);
        break;
    case QTest::MouseDClick:
        direct(w, QEvent::MouseButtonPress, p, b, m);
        direct(w, QEvent::MouseButtonRelease, p, b, m);
        direct(w, QEvent::MouseButtonDblClick, p, b, m);
        direct(w, QEvent::MouseButtonRelease, p, b, m);
        break;
    case QTest::MouseMove:
        direct(w, QEvent::MouseMove, p, Qt::NoButton, m);
        break;
    }
}

} // namespace

QWidget* hostOf(TPaintBox* c)
{
    return c->ParentWidget();
}

QPoint posInHost(TPaintBox* c, QPoint p)
{
    // With the box at (10, 20), its point (3, 4) becomes (13, 24).
    return p + QPoint(c->Left(), c->Top());
}

void press(TPaintBox* c, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MousePress, hostOf(c), posInHost(c, p), b, m);
}

void release(TPaintBox* c, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseRelease, hostOf(c), posInHost(c, p), b, m);
}

void click(TPaintBox* c, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseClick, hostOf(c), posInHost(c, p), b, m);
}

void doubleClick(TPaintBox* c, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseDClick, hostOf(c), posInHost(c, p), b, m);
}

void move(TPaintBox* c, QPoint p, Qt::KeyboardModifiers m)
{
    send(QTest::MouseMove, hostOf(c), posInHost(c, p), Qt::NoButton, m);
}

void press(QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MousePress, w, p, b, m);
}

void release(QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseRelease, w, p, b, m);
}

void click(QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseClick, w, p, b, m);
}

void doubleClick(QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    send(QTest::MouseDClick, w, p, b, m);
}

void move(QWidget* w, QPoint p, Qt::KeyboardModifiers m)
{
    send(QTest::MouseMove, w, p, Qt::NoButton, m);
}

void send(TPaintBox* c, int type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m)
{
    QWidget* host = hostOf(c);
    const QPoint at = posInHost(c, p);
    testenv::movePointer(host->mapToGlobal(at));
    QMouseEvent e(QEvent::Type(type), QPointF(at), QPointF(host->mapToGlobal(at)), b, held, m);
    QApplication::sendEvent(host, &e);
}

QImage grab(TPaintBox* c)
{
    const QRect r(c->Left(), c->Top(), c->Width(), c->Height());
    // Rendered from the host widget, not read off the screen; RGB32 lets pixels compare with qRgb
    // values.
    return hostOf(c)->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace mouse
