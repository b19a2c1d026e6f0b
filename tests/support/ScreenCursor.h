#pragma once

#include <cstdint>

// The cursor the X server shows, on a real X server (the xcb platform).
namespace screencursor {
// The cursor shown now, after every request the program has made so far:
// one number per cursor (the server's serial); 0 without a server.
uint32_t shown();
}
