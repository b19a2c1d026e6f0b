#pragma once

#include <QStringList>

class QWidget;

namespace testenv {
// Starts a private X server (Xvfb on the first free display) with its own
// window manager (openbox) for this test process, and points DISPLAY and
// the Qt platform at it. Returns only when the window manager manages the
// screen; on failure it prints why and ends the process. Both servers end
// with the process, even when it crashes.
void startOwnDisplay();
// Ends both; call after the QApplication is gone.
void stopOwnDisplay();
// True when the tests run on a real X server (the xcb platform).
bool onRealX();

// What a shown top-level window asks of the window manager for its frame
// (the Motif hints Qt sets), on a real X server.
struct FrameRequest {
    bool title = false, minimise = false, maximise = false, close = false;
};
FrameRequest frameRequest(QWidget* window);
// The actions the window manager allows on a shown top-level window.
QStringList allowedActions(QWidget* window);
}
