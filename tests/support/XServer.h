#pragma once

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
}
