#include "ModesProbe.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <optional>

// After Qt and GoogleTest: Xlib's macros would break their headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window named by _MIT_SCREEN_SAVER_ID on the server's root window, read
// by a client of the test's own; nothing when the property is absent.
std::optional<unsigned long> ScreenSaverWindowOnRoot(const XvfbServer& server)
{
    Display* display = XOpenDisplay(server.Display().toLocal8Bit().constData());
    if (!display)
        return std::nullopt;
    const Atom property = XInternAtom(display, "_MIT_SCREEN_SAVER_ID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> window;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &remaining, &data);
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return window;
}

TEST(ScreenSaverFlag, RegistersTheWindowOnTheRootAndClearsIt)
{
    XvfbServer server(QSize(640, 480), 24);
    ASSERT_TRUE(server.IsRunning());
    ASSERT_EQ(ScreenSaverWindowOnRoot(server), std::nullopt) << "a fresh server already has the flag";

    ModesProbe probe(server, QStringLiteral("xcb"), QStringLiteral("flag"));
    const QString set = probe.ReadLine();
    ASSERT_TRUE(set.startsWith(QStringLiteral("set "))) << set.toStdString();
    bool isNumber = false;
    const unsigned long window = set.mid(4).toULong(&isNumber);
    ASSERT_TRUE(isNumber && window != 0) << set.toStdString();
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), window);

    probe.GoOn();
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("cleared"));
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), std::nullopt);

    probe.GoOn();
    EXPECT_EQ(probe.WaitForExit(), 0);
}

// Off X11 there is no flag to set, even when an X server is reachable.
TEST(ScreenSaverFlag, LeavesTheRootAloneOffX11)
{
    XvfbServer server(QSize(640, 480), 24);
    ASSERT_TRUE(server.IsRunning());

    ModesProbe probe(server, QStringLiteral("offscreen"), QStringLiteral("flag"));
    ASSERT_TRUE(probe.ReadLine().startsWith(QStringLiteral("set ")));
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), std::nullopt);

    probe.GoOn();
    EXPECT_EQ(probe.ReadLine(), QStringLiteral("cleared"));
    probe.GoOn();
    EXPECT_EQ(probe.WaitForExit(), 0);
}

} // namespace
