#pragma once

#include <QPoint>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace testenv {
// Starts a private X server (Xvfb on the first free display) with its own
// window manager (openbox) for this test process, and points DISPLAY and
// the Qt platform at it. Returns only when the window manager manages the
// screen; on failure it prints why and ends the process. Both servers end
// with the process, even when it crashes.
// The server's own pointer is held by a connection of this process, so it
// sends no window of the tests an event of its own: wherever it stands and
// whatever is mapped under it, a test sees only the input it makes.
void startOwnDisplay();
// Ends both; call after the QApplication is gone.
void stopOwnDisplay();
// True when the tests run on a real X server (the xcb platform).
bool onRealX();

// Puts the real pointer where a test's input is, so that what asks the
// window system where the pointer is (QCursor::pos) finds it there. No
// window gets an event from it. Only on a display of this process's own.
void movePointer(QPoint global);
// For a test of what the real pointer does (crossings, the cursor the server
// shows): while it lives, the pointer is nobody's but the program's, moved
// with QCursor::setPos, and the tests' input no longer moves it.
class RealPointer {
public:
    RealPointer();
    ~RealPointer();
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;

private:
    bool released = false;
};
// The pointer to the screen's bottom-right corner, beside the windows a test
// shows; before every test on a display of this process's own.
void parkPointer();

// Done once the window system has done what was asked so far of w's window:
// the window shown, framed and placed by the window manager, and its
// geometry as Qt knows it the one on the screen. Fails with what is missing
// when that does not come. At once on the offscreen platform.
::testing::AssertionResult settled(QWidget* w);
// Done once the window's frame, caption and border included, has come to the
// middle of the free screen (within 2 pixels, as window managers round), as
// the screen shows it; fails with how far off it stays.
::testing::AssertionResult atScreenCentre(QWidget* window);

// What a shown top-level window asks of the window manager for its frame
// (the Motif hints Qt sets), on a real X server.
struct FrameRequest {
    bool title = false, minimise = false, maximise = false, close = false;
};
FrameRequest frameRequest(QWidget* window);
// The actions the window manager allows on a shown top-level window.
QStringList allowedActions(QWidget* window);
}
