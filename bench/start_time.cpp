// Start to mapped window and to first frame: runs a program, watches the X
// server for its first top-level window to be mapped, then reads the
// middle of that window off the screen until a pixel there is not black,
// and prints both times in milliseconds since the start; then ends the
// program.
//   start_time [--at MS] <program> [arguments...]
// --at starts the program MS milliseconds past a change of the wall clock's
// second, since a clock may wait for one before its first frame.
//
// The map is watched on the root window's structure events, so it costs
// the program nothing and is seen the moment the server does it. The
// server's root is black (Xvfb -br): a window shows black until the program
// draws into it, and both a bare window's background and a clock's dial
// are not black in the middle.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WaitUntilMsPastSecond(int ms)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long wait = (ms * 1000000L - now.tv_nsec + 1000000000L) % 1000000000L;
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
}

// The first window mapped after the start, or None within 20 s.
Window AwaitMap(Display* display)
{
    pollfd watch{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return event.xmap.window;
        }
        if (poll(&watch, 1, 20000) <= 0)
            return None;
    }
}

// Whether the 9 × 9 pixels in the window's middle hold one that is not
// black. A window gone or not viewable holds none.
bool MiddleIsDrawn(Display* display, Window window)
{
    XWindowAttributes at{};
    if (!XGetWindowAttributes(display, window, &at) || at.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, at.width / 2 - 4, at.height / 2 - 4, 9, 9, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool drawn = false;
    for (int y = 0; y < 9 && !drawn; ++y)
        for (int x = 0; x < 9 && !drawn; ++x)
            drawn = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return drawn;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1, at = -1;
    if (argc > 2 && std::strcmp(argv[1], "--at") == 0) {
        at = std::atoi(argv[2]);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: start_time [--at MS] <program> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_time: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    if (at >= 0)
        WaitUntilMsPastSecond(at % 1000);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    const Window window = AwaitMap(display);
    const double mapped = MsSince(start);
    double drawn = -1;
    while (window != None && drawn < 0 && MsSince(start) < 20000) {
        if (MiddleIsDrawn(display, window))
            drawn = MsSince(start);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (window == None || drawn < 0) {
        std::fprintf(stderr, "start_time: %s\n", window == None ? "no window was mapped" : "nothing was drawn");
        return 1;
    }
    std::printf("%.1f %.1f\n", mapped, drawn);
    return 0;
}
