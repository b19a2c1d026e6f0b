#pragma once

#include <QImage>
#include <QPoint>
#include <Qt>

class QWidget;
class TPaintBox;

// Mouse input as the window system delivers it: each call goes to the
// top-level window of the control at a point given in the control's own
// coordinates, so whatever lies under that point on screen takes it (the
// element, the surface beneath a disabled element, a control's capture while
// a button is held). The window must be shown. A point the window does not
// show (scrolled away) gets its events straight at the widget there.
// On a real X server each call first waits until the window system has
// placed the window (see testenv::settled) and puts the real pointer at the
// point, where QCursor::pos finds it.
namespace mouse {
void press(TPaintBox* c, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void release(TPaintBox* c, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void click(TPaintBox* c, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
// Press, release, press (taken as a double click) and release.
void doubleClick(TPaintBox* c, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
// A move to p with the buttons that earlier presses left held.
void move(TPaintBox* c, QPoint p, Qt::KeyboardModifiers m = {});

// The same for windowed controls (a panel, a scroll box's surface).
void press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void doubleClick(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {});
void move(QWidget* w, QPoint p, Qt::KeyboardModifiers m = {});

// One event straight to the widget the control is drawn on, with the held
// buttons given (states a test sets up without the presses that make them).
void send(TPaintBox* c, int type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
          Qt::KeyboardModifiers m = {});

// What the window shows at the control's place (RGB32): the control with
// everything beneath and above it.
QImage grab(TPaintBox* c);
// The widget on which a graphic control is drawn and its place there.
QWidget* hostOf(TPaintBox* c);
QPoint posInHost(TPaintBox* c, QPoint p);
}
