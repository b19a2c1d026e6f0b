#include "support/XServer.h"

#include <QGuiApplication>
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

namespace testenv {

namespace {

pid_t xvfbPid = 0;
pid_t wmPid = 0;
std::string logPath;

using Clock = std::chrono::steady_clock;
constexpr auto StartTimeout = std::chrono::seconds(30);

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "Eigener X-Server: %s\n", what);
    if (!logPath.empty()) {
        if (FILE* f = std::fopen(logPath.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f))
                std::fputs(buf, stderr);
            std::fclose(f);
        }
    }
    stopOwnDisplay();
    std::_Exit(3);
}

// A child that dies with this process (whatever ends it) and writes its
// output into the log; fd `keep` is passed on as fd 3.
pid_t spawn(const std::vector<std::string>& args, int keep = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int null = open("/dev/null", O_RDONLY);
    const int log = open(logPath.c_str(), O_WRONLY | O_APPEND);
    dup2(null, 0);
    dup2(log >= 0 ? log : null, 1);
    dup2(log >= 0 ? log : null, 2);
    if (keep >= 0) {
        dup2(keep, 3);
        close_range(4, ~0U, 0);
    } else {
        close_range(3, ~0U, 0);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

bool exited(pid_t pid)
{
    int status = 0;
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
    close(fds[1]);
    if (xvfbPid < 0)
        fail("Xvfb startet nicht");
    std::string number;
    const auto end = Clock::now() + StartTimeout;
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

// The window manager is ready once it has announced itself on the root window.
bool wmAnnounced(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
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
    if (xcb_connection_has_error(c))
        fail("keine Verbindung zum eigenen X-Server");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(a);
    const auto end = Clock::now() + StartTimeout;
    while (!wmAnnounced(c, root, check)) {
        if (exited(wmPid)) {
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
    xcb_disconnect(c);
}

void end(pid_t& pid)
{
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
    char name[] = "/tmp/drumo-xserver-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
        close(fd);
        logPath = name;
    }
    const std::string display = ":" + std::to_string(startXvfb());
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    startWindowManager(display);
}

void stopOwnDisplay()
{
    end(wmPid);
    end(xvfbPid);
    if (!logPath.empty()) {
        unlink(logPath.c_str());
        logPath.clear();
    }
}

bool onRealX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace testenv
