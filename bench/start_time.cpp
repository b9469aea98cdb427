// Start to mapped window: runs a program, watches the X server for the first
// top-level window to be mapped, and prints the milliseconds in between; then
// ends the program. Run as: start_time <program> [arguments...]
//
// The watch is on the root window's structure events, so it costs the
// program nothing and sees the map the moment the server does it.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_time <program> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_time: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    pollfd watch{ConnectionNumber(display), POLLIN, 0};
    double elapsedMs = -1;
    while (elapsedMs < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && elapsedMs < 0) {
                const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - start;
                elapsedMs = since.count();
            }
        }
        if (elapsedMs >= 0 || poll(&watch, 1, 20000) <= 0)
            break;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (elapsedMs < 0) {
        std::fprintf(stderr, "start_time: no window was mapped\n");
        return 1;
    }
    std::printf("%.1f\n", elapsedMs);
    return 0;
}
