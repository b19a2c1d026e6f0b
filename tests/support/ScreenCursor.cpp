#include "support/ScreenCursor.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace screencursor {

uint32_t shown()
{
    // The program's own connection, so the server has taken the program's
    // requests before it answers this one.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return 0;
    xcb_xfixes_get_cursor_image_reply_t* r =
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    const uint32_t serial = r ? r->cursor_serial : 0;
    std::free(r);
    return serial;
}

} // namespace screencursor
