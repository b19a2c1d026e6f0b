#include "support/XServer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace testenv {

namespace {

pid_t xvfbPid = 0;
pid_t wmPid = 0;
int logFd = -1; // both servers' output, for the report when they fail
// The connection that holds the pointer; it also hears of the probe window
// through which settled() waits for the window manager.
xcb_connection_t* holder = nullptr;

using Clock = std::chrono::steady_clock;
// Applies to Xvfb and to openbox separately, so a start may take up to about twice as long.
constexpr auto StartTimeout = std::chrono::seconds(30);

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "Eigener X-Server: %s\n", what);
    // The servers write through copies of this descriptor and share its offset, so it has to be
    // rewound. stopOwnDisplay() closes the log, hence the reading comes first.
    if (logFd >= 0 && lseek(logFd, 0, SEEK_SET) == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(logFd, buf, sizeof buf)) > 0)
            std::fwrite(buf, 1, size_t(n), stderr);
    }
    stopOwnDisplay();
    std::_Exit(3);
}

// A child that dies with this process (whatever ends it) and writes its
// output into the log; fd `keep` is passed on as fd 3.
pid_t spawn(const std::vector<std::string>& args, int keep = -1)
{
    // Built before the fork, so the child need not allocate. The pointers refer into args, which
    // outlives the exec.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Had the parent died between fork and prctl, the death signal would not come any more, so the
    // parent's pid is compared.
    if (getppid() != parent)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    // Copied before fd 3 is overwritten below, as the log may itself be fd 3.
    dup2(logFd >= 0 ? logFd : null, 1);
    dup2(logFd >= 0 ? logFd : null, 2);
    if (keep >= 0) {
        // The copy does not take over the pipe's close-on-exec flag, so it stays open in the new
        // program.
        dup2(keep, 3);
        close_range(4, ~0U, 0);
    } else {
        close_range(3, ~0U, 0);
    }
    execvp(argv[0], argv.data());
    // Reached only when exec fails; the parent then sees the pipe end or the child gone.
    _exit(127);
}

bool exited(pid_t pid)
{
    int status = 0;
    // This also reaps the child, so a second call for the same pid no longer returns true.
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Xvfb picks the first free display itself and names it on the pipe once it
// takes connections; displays that others use, or that a server left behind
// holds, are passed over.
int startXvfb()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail("keine Pipe");
    xvfbPid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                    fds[1]);
    // Were the parent's write end left open, the death of Xvfb would not end the pipe, and the
    // loop would run into the time limit instead of read() giving 0.
    close(fds[1]);
    if (xvfbPid < 0)
        fail("Xvfb startet nicht");
    std::string number;
    const auto end = Clock::now() + StartTimeout;
    // The number is complete only at its newline: a lone "1" may be the start of "12".
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            fail("Xvfb nennt kein Display");
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0)
            fail("Xvfb ist beendet, bevor es ein Display nannte (xvfb installiert?)");
        number += c;
    }
    close(fds[0]);
    return std::atoi(number.c_str());
}

bool reparented(xcb_connection_t* c, xcb_window_t w, xcb_window_t root)
{
    // A window manager puts a window it manages into a frame, so the parent is no longer the root.
    // A failed query counts as not framed.
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    const bool framed = r && r->parent != root;
    std::free(r);
    return framed;
}

// Having announced itself, openbox still drops the windows mapped while it
// starts; it is ready once it has framed a probe window of ours.
void waitUntilManaged(xcb_connection_t* c, xcb_window_t root, Clock::time_point end)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    for (;;) {
        // Asked again in each round of 200 ms, since a request made too early is lost; in between
        // the parent is polled every 2 ms.
        xcb_map_window(c, probe);
        xcb_flush(c);
        const auto retry = Clock::now() + std::chrono::milliseconds(200);
        while (Clock::now() < retry) {
            if (reparented(c, probe, root)) {
                xcb_destroy_window(c, probe);
                xcb_flush(c);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (Clock::now() > end) {
            xcb_disconnect(c);
            fail("openbox verwaltet keine Fenster");
        }
    }
}

// The window manager is ready once it has announced itself on the root window.
bool wmAnnounced(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // A property that does not exist still brings a reply, but one of length 0.
    const bool ok = r && xcb_get_property_value_length(r) > 0;
    std::free(r);
    return ok;
}

void startWindowManager(const std::string& display)
{
    wmPid = spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"});
    if (wmPid < 0)
        fail("openbox startet nicht");
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(c))
        fail("keine Verbindung zum eigenen X-Server");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(a);
    // One limit covers both waits, the announcement and the probe window.
    const auto end = Clock::now() + StartTimeout;
    while (!wmAnnounced(c, root, check)) {
        if (exited(wmPid)) {
            // Already reaped: zero keeps fail() from signalling a pid that may belong to another
            // process by now.
            wmPid = 0;
            xcb_disconnect(c);
            fail("openbox ist beendet, bevor es den Bildschirm übernahm (openbox installiert?)");
        }
        if (Clock::now() > end) {
            xcb_disconnect(c);
            fail("openbox übernimmt den Bildschirm nicht");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waitUntilManaged(c, root, end);
    xcb_disconnect(c);
}

xcb_input_device_id_t pointerDevice = 0;
bool pointerHeld = false;

// An active grab of the pointer by a client of its own: the server then
// reports every pointer event to that client alone, so no window of the
// tests is entered, left or moved over by the real pointer, and warping it
// moves nothing but QCursor::pos. Through the input extension, as Qt takes
// its events: the server still sends that extension's crossing events to
// the windows under a core grab.
bool grabPointer()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    const uint32_t noEvents = 0;
    xcb_input_xi_grab_device_reply_t* r = xcb_input_xi_grab_device_reply(
        holder,
        xcb_input_xi_grab_device(holder, root, XCB_CURRENT_TIME, XCB_NONE, pointerDevice, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC, 0, 1, &noEvents),
        nullptr);
    pointerHeld = pointerDevice && r && r->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(r);
    return pointerHeld;
}

void holdPointer(const std::string& display)
{
    holder = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(holder))
        fail("keine Verbindung zum eigenen X-Server");
    std::free(xcb_input_xi_query_version_reply(holder, xcb_input_xi_query_version(holder, 2, 0), nullptr));
    xcb_input_xi_query_device_reply_t* d = xcb_input_xi_query_device_reply(
        holder, xcb_input_xi_query_device(holder, XCB_INPUT_DEVICE_ALL_MASTER), nullptr);
    if (d)
        for (auto i = xcb_input_xi_query_device_infos_iterator(d); i.rem; xcb_input_xi_device_info_next(&i))
            if (i.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER && !pointerDevice)
                pointerDevice = i.data->deviceid;
    std::free(d);
    if (!grabPointer())
        fail("der Zeiger des X-Servers lässt sich nicht festhalten");
}

void end(pid_t& pid)
{
    // A failed fork leaves -1 here, and kill() with 0 or -1 would reach a whole set of processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid = 0;
}

} // namespace

void startOwnDisplay()
{
    // A file without a name: nothing is left behind, however the process ends.
    char name[] = "/tmp/drumo-xserver-XXXXXX";
    logFd = mkstemp(name);
    if (logFd >= 0)
        unlink(name);
    const std::string display = ":" + std::to_string(startXvfb());
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    startWindowManager(display);
    holdPointer(display);
    parkPointer();
}

void stopOwnDisplay()
{
    if (holder) {
        xcb_disconnect(holder);
        holder = nullptr;
    }
    end(wmPid);
    end(xvfbPid);
    if (logFd >= 0) {
        close(logFd);
        logFd = -1;
    }
}

bool onRealX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

xcb_connection_t* connection()
{
    // Null on other platforms such as offscreen. The connection belongs to Qt and must not be
    // closed here.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<uint32_t> property(QWidget* window, const char* name, xcb_atom_t type)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), atom(c, name), type, 0, 64), nullptr);
    std::vector<uint32_t> values;
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        // The length counts bytes, each value has 4. The request is limited to 64 values; an
        // absent property or one of another type gives an empty list.
        values.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

} // namespace

FrameRequest frameRequest(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    // flags, functions, decorations, ...; bit values of the Motif hints.
    const std::vector<uint32_t> v = property(window, "_MOTIF_WM_HINTS", atom(c, "_MOTIF_WM_HINTS"));
    FrameRequest r;
    if (v.size() < 3)
        return r;
    // Bit 0 of the decorations stands for all of them. Without it each has its own bit: 0x28 gives
    // title and minimise but not maximise.
    const bool all = v[2] & 1;
    r.title = all || (v[2] & 0x08);
    r.minimise = all || (v[2] & 0x20);
    r.maximise = all || (v[2] & 0x40);
    // Close comes from the functions, which count only when bit 0 of the flags is set; otherwise
    // nothing is restricted and it is true.
    r.close = (v[0] & 1) ? ((v[1] & 1) || (v[1] & 0x20)) : true;
    return r;
}

QStringList allowedActions(QWidget* window)
{
    xcb_connection_t* c = connection();
    QStringList names;
    if (!c)
        return names;
    for (uint32_t a : property(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) {
        xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
        if (r)
            names << QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
        std::free(r);
    }
    return names;
}

namespace {

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void roundTrip(xcb_connection_t* c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// An unmapped window of Qt's connection, never shown. The window manager
// handles the requests of one client in their order, so once it has carried
// out a request for this window made after everything Qt asked of its own
// windows, it has carried out all of that too (mapping and placing a window
// included).
bool windowManagerCaughtUp(xcb_connection_t* c)
{
    if (!holder)
        return true; // not a display of our own: nothing to wait with
    static xcb_window_t probe = XCB_NONE;
    static uint32_t width = 1;
    if (probe == XCB_NONE) {
        probe = xcb_generate_id(c);
        xcb_create_window(c, 0, probe, rootOf(c), -10, -10, width, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        roundTrip(c);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(holder, probe, XCB_CW_EVENT_MASK, &mask);
        roundTrip(holder);
    }
    // A width the probe has not had lately, so every request changes it.
    width = width % 1000 + 1;
    xcb_configure_window(c, probe, XCB_CONFIG_WINDOW_WIDTH, &width);
    xcb_flush(c);
    const auto end = Clock::now() + StartTimeout;
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(holder)) {
            const bool done = (e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
                              reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == probe &&
                              reinterpret_cast<xcb_configure_notify_event_t*>(e)->width == width;
            std::free(e);
            if (done)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(holder))
            return false;
        pollfd p{xcb_get_file_descriptor(holder), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

// What keeps the window from being settled, or nothing.
std::string unsettled(xcb_connection_t* c, QWidget* top)
{
    QWindow* handle = top->windowHandle();
    if (!handle || !handle->isExposed())
        return "nicht freigelegt (kein Expose)";
    const xcb_window_t w = xcb_window_t(handle->winId());
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool unmanaged = a && a->override_redirect;
    std::free(a);
    if (!unmanaged && !reparented(c, w, rootOf(c)))
        return "vom Fenstermanager nicht gerahmt";
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0), nullptr);
    const QRect onScreen = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(g);
    std::free(t);
    if (onScreen == top->geometry() && onScreen == handle->geometry())
        return {};
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    return "auf dem Bildschirm " + text(onScreen) + ", für Qt " + text(top->geometry()) + " (Fenster " +
           text(handle->geometry()) + ")";
}

} // namespace

void movePointer(QPoint global)
{
    // Only a pointer held here moves without sending events (and is no one's
    // own mouse).
    xcb_connection_t* c = pointerHeld && onRealX() ? connection() : nullptr;
    if (!c)
        return;
    // On Qt's own connection: its next question for the pointer comes after.
    xcb_warp_pointer(c, XCB_NONE, rootOf(c), 0, 0, 0, 0, int16_t(global.x()), int16_t(global.y()));
    xcb_flush(c);
}

RealPointer::RealPointer()
{
    if (!pointerHeld)
        return;
    xcb_input_xi_ungrab_device(holder, XCB_CURRENT_TIME, pointerDevice);
    roundTrip(holder);
    pointerHeld = false;
    released = true;
}

RealPointer::~RealPointer()
{
    if (!released)
        return;
    // Another client's grab (a popup left open) gives way once it ends.
    const auto end = Clock::now() + StartTimeout;
    while (!grabPointer() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!pointerHeld)
        ADD_FAILURE() << "Der Zeiger des X-Servers lässt sich nicht wieder festhalten.";
    parkPointer();
}

void parkPointer()
{
    if (!holder)
        return;
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(holder)).data;
    xcb_warp_pointer(holder, XCB_NONE, s->root, 0, 0, 0, 0, int16_t(s->width_in_pixels - 1),
                     int16_t(s->height_in_pixels - 1));
    roundTrip(holder);
}

::testing::AssertionResult settled(QWidget* w)
{
    xcb_connection_t* c = onRealX() ? connection() : nullptr;
    if (!c)
        return ::testing::AssertionSuccess();
    QWidget* top = w->window();
    const std::string name = "Fenster \"" + top->objectName().toStdString() + "\" (" +
                             top->metaObject()->className() + ")";
    if (!top->isVisible())
        return ::testing::AssertionFailure() << name << " ist nicht gezeigt";
    if (!windowManagerCaughtUp(c))
        return ::testing::AssertionFailure() << name << ": der Fenstermanager antwortet nicht";
    // Settled already: no events handled here that the test did not ask for.
    std::string why = unsettled(c, top);
    if (why.empty())
        return ::testing::AssertionSuccess();
    if (QTest::qWaitFor([&] { return (why = unsettled(c, top)).empty(); }, 10000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " kommt nicht zur Ruhe: " << why;
}

namespace {

// The window's frame as the screen shows it: on a real X server the window
// manager's frame around it. QWidget::frameGeometry keeps the frame Qt knew
// at the last move, which may be none.
QRect frameOnScreen(QWidget* window)
{
    xcb_connection_t* c = onRealX() ? connection() : nullptr;
    if (!c || !window->windowHandle())
        return window->frameGeometry();
    const xcb_window_t root = rootOf(c);
    xcb_window_t w = xcb_window_t(window->windowHandle()->winId());
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        const xcb_window_t parent = t ? t->parent : root;
        std::free(t);
        if (parent == root || parent == XCB_NONE)
            break;
        w = parent;
    }
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    QRect r;
    if (g && at)
        r = QRect(at->dst_x, at->dst_y, g->width, g->height)
                .adjusted(-g->border_width, -g->border_width, g->border_width, g->border_width);
    std::free(g);
    std::free(at);
    return r;
}

} // namespace

::testing::AssertionResult atScreenCentre(QWidget* window)
{
    QRect frame;
    QPoint off;
    const auto centred = [&] {
        frame = frameOnScreen(window);
        off = frame.center() - window->screen()->availableGeometry().center();
        return off.manhattanLength() <= 2;
    };
    if (centred() || QTest::qWaitFor(centred))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "die Mitte des Rahmens " << frame.x() << "," << frame.y() << " "
                                         << frame.width() << "x" << frame.height() << " bleibt um " << off.x()
                                         << "," << off.y() << " neben der Bildschirmmitte";
}

} // namespace testenv
