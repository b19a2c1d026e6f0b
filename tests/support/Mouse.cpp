#include "support/Mouse.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/Controls.h"

namespace mouse {

namespace {

void send(QTest::MouseAction action, QWidget* w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    Q_ASSERT_X(win, "mouse", "the control's window is not shown");
    QTest::mouseEvent(action, win, b, m, w->mapTo(top, p));
}

} // namespace

QWidget* hostOf(TPaintBox* c)
{
    return c->parentWidget();
}

QPoint posInHost(TPaintBox* c, QPoint p)
{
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

QImage grab(TPaintBox* c)
{
    const QRect r(c->Left(), c->Top(), c->Width(), c->Height());
    return hostOf(c)->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace mouse
