#include "ClockHands.h"
#include "DesktopQueries.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

// The real program on a desk of two monitors side by side: one X screen
// split into two RandR monitors, the primary on the left at the screen's
// origin, or on the right, where a window's own coordinates and the
// screen's differ.
namespace {

constexpr int kSettleMs = 1500;

struct Layout {
    const char* name;
    QSize monitor;
    bool primaryOnTheRight;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// True only when xrandr ended within 10 seconds with exit code 0; failing to start counts as false
// too.
bool RandR(const XvfbServer& server, const QStringList& args)
{
    QProcess xrandr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    xrandr.setProcessEnvironment(env);
    xrandr.start(QStringLiteral("xrandr"), args);
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

// "1920/508x1080/286+1920+0": the size in pixels and in millimetres at
// 96 dots per inch, and the place.
QString MonitorGeometry(const QRect& r)
{
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(r.width())
        .arg(r.width() * 254 / 960)
        .arg(r.height())
        .arg(r.height() * 254 / 960)
        .arg(r.x())
        .arg(r.y());
}

QStringList PendralWindows(const XvfbServer& server)
{
    return XdoTool(server, {"search", "--onlyvisible", "--name", "^Pendral$"}).split(u'\n', Qt::SkipEmptyParts);
}

// The visible program windows once there are this many; empty on timeout.
QStringList WaitForWindows(const XvfbServer& server, qsizetype count, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QStringList windows = PendralWindows(server);
        // The count must match exactly, so this can also wait for a window to go away, as from two
        // down to one.
        if (windows.size() == count)
            return windows;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

QString WindowAt(const XvfbServer& server, const QStringList& windows, const QRect& geometry)
{
    for (const QString& window : windows) {
        // Only an exact match of position and size counts, so a window off by one pixel is
        // reported as absent.
        if (WindowGeometry(server, window) == geometry)
            return window;
    }
    return {};
}

// The program's windows once one stands on each of the given places, and
// nothing more; empty on timeout.
QStringList WaitForWindowsOn(const XvfbServer& server, const QList<QRect>& places, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QStringList windows = PendralWindows(server);
        const bool each = std::all_of(places.begin(), places.end(),
                                      [&](const QRect& place) { return !WindowAt(server, windows, place).isEmpty(); });
        if (each && windows.size() == places.size())
            return windows;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

void MovePointerTo(const XvfbServer& server, QPoint to)
{
    XdoTool(server, {"mousemove", QString::number(to.x()), QString::number(to.y())});
}

// A clock at half past three in the middle of each place, as high as it.
void ExpectClocksOn(const XvfbServer& server, const QList<QRect>& places)
{
    const QImage screen = ScreenWhen(server, [&](const QImage& s) {
        return std::all_of(places.begin(), places.end(), [&](const QRect& place) {
            return ClockDrawnAt(s, place.center() + QPoint(1, 1), place.height());
        });
    });
    for (const QRect& place : places) {
        ASSERT_TRUE(screen.rect().contains(place));
        SCOPED_TRACE(MonitorGeometry(place).toStdString());
        ExpectClockShowsHalfPastThree(screen, place.center() + QPoint(1, 1), place.height());
    }
}

class TwoMonitors : public ::testing::TestWithParam<Layout> {
protected:
    TwoMonitors()
        : layout(GetParam())
        , server(QSize(layout.monitor.width() * 2, layout.monitor.height()))
        , left(QPoint(0, 0), layout.monitor)
        , right(QPoint(layout.monitor.width(), 0), layout.monitor)
        , primary(layout.primaryOnTheRight ? right : left)
        , second(layout.primaryOnTheRight ? left : right)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        ASSERT_TRUE(SetPrimary(primary));
        ASSERT_TRUE(SetSecond());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    // One of the two holds the screen's output, "screen"; a monitor that
    // goes with it would bring back the output's own monitor, as wide as
    // the screen. It is the one that stays.
    bool SetPrimary(const QRect& place, const char* output = "screen")
    {
        return RandR(server, {"--setmonitor", "*MAIN", MonitorGeometry(place), output});
    }
    bool SetSecond(const char* output = "none")
    {
        return RandR(server, {"--setmonitor", "OTHER", MonitorGeometry(second), output});
    }

    std::unique_ptr<PendralProcess> Start(const QStringList& args, const QString& fakeTime = {})
    {
        QProcessEnvironment env;
        // OpenAL Soft's null driver lets the program run without a sound device.
        env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        return std::make_unique<PendralProcess>(program, &server, PendralLaunch{args, fakeTime, env});
    }

    // The run is still going after the settle time.
    static bool KeepsRunning(PendralProcess& run)
    {
        run.Process().waitForFinished(kSettleMs);
        return run.Process().state() == QProcess::Running;
    }

    Layout layout;
    XvfbServer server;
    QRect left;
    QRect right;
    QRect primary;
    QRect second;
    QTemporaryDir folder;
    QString program;
};

TEST_P(TwoMonitors, ScreenSaverRunPutsAClockOnEachAndEndsOnAMoveOverTheSecond)
{
    const QPoint start = second.topLeft() + QPoint(200, 300);
    MovePointerTo(server, start);
    auto run = Start({"/S"}, QStringLiteral("2026-12-16 15:30:30"));
    const QStringList windows = WaitForWindowsOn(server, {primary, second});
    ASSERT_EQ(windows.size(), 2) << "not one window on each monitor";
    const QString main = WindowAt(server, windows, primary);
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), main.toULong()) << "the flag does not name the main window";
    ExpectClocksOn(server, {primary, second});

    // The second monitor goes and comes back: its clock follows.
    ASSERT_TRUE(RandR(server, {"--delmonitor", "OTHER"}));
    EXPECT_EQ(WaitForWindows(server, 1), QStringList{main}) << "the clock stayed on a monitor that went";
    ASSERT_TRUE(SetSecond());
    EXPECT_FALSE(WaitForWindowsOn(server, {primary, second}).isEmpty()) << "a monitor that came was not covered";
    {
        // Covered by a clock, not by a bare window.
        SCOPED_TRACE("second monitor again");
        ExpectClocksOn(server, {second});
    }
    QThread::msleep(kSettleMs);

    MovePointerTo(server, start + QPoint(5, -5));
    EXPECT_TRUE(KeepsRunning(*run)) << "a move of 5 pixels ended the run";
    MovePointerTo(server, start + QPoint(6, 0));
    EXPECT_EQ(run->WaitForExit(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), std::nullopt) << "the flag stayed after the run";
}

// Over the main window itself: its control's coordinates are not the
// screen's unless its monitor stands at the origin.
TEST_P(TwoMonitors, ScreenSaverRunMeasuresMovesOverTheMainWindowOnTheScreen)
{
    const QPoint start = primary.topLeft() + QPoint(300, 200);
    MovePointerTo(server, start);
    auto run = Start({"/S"});
    ASSERT_EQ(WaitForWindowsOn(server, {primary, second}).size(), 2) << "not one window on each monitor";
    QThread::msleep(kSettleMs);

    MovePointerTo(server, start + QPoint(1, 0));
    EXPECT_TRUE(KeepsRunning(*run)) << "a move of 1 pixel ended the run";
    MovePointerTo(server, start + QPoint(4, -4));
    EXPECT_TRUE(KeepsRunning(*run)) << "a move of 4 pixels ended the run";
    MovePointerTo(server, start + QPoint(8, 0));
    EXPECT_EQ(run->WaitForExit(), 0) << "a move of 8 pixels did not end the run";
}

// The main window's monitor goes (the window moves to the other one, whose
// clock gives way) and comes back (and gets a clock): always one clock on
// each monitor.
TEST_P(TwoMonitors, ScreenSaverRunKeepsEachMonitorCoveredWhenTheMainOneGoesAndComesBack)
{
    ASSERT_TRUE(RandR(server, {"--delmonitor", "MAIN"}));
    ASSERT_TRUE(RandR(server, {"--delmonitor", "OTHER"}));
    ASSERT_TRUE(SetSecond("screen"));
    ASSERT_TRUE(SetPrimary(primary, "none"));
    MovePointerTo(server, second.topLeft() + QPoint(10, 10));
    auto run = Start({"/S"}, QStringLiteral("2026-12-16 15:30:30"));
    ASSERT_EQ(WaitForWindowsOn(server, {primary, second}).size(), 2) << "not one window on each monitor";

    ASSERT_TRUE(RandR(server, {"--delmonitor", "MAIN"}));
    EXPECT_EQ(WaitForWindowsOn(server, {second}).size(), 1) << "not one window on the monitor left";
    ASSERT_TRUE(SetPrimary(primary, "none"));
    EXPECT_EQ(WaitForWindowsOn(server, {primary, second}).size(), 2) << "the monitor that came back is not covered";
    ExpectClocksOn(server, {primary, second});

    EXPECT_EQ(run->Terminate(), 0);
}

TEST_P(TwoMonitors, FullScreenCoversThePrimaryMonitorAndEscapeBringsTheWindowBack)
{
    auto run = Start({"fullscreen", "nosound"});
    const QStringList windows = WaitForWindows(server, 1);
    ASSERT_EQ(windows.size(), 1);
    QThread::msleep(kSettleMs);
    EXPECT_EQ(WindowGeometry(server, windows.first()), primary);

    XdoTool(server, {"key", "Escape"});
    QThread::msleep(kSettleMs);
    EXPECT_EQ(PendralWindows(server), windows) << "not the one window";
    const QRect window = WindowGeometry(server, windows.first());
    EXPECT_EQ(window.width(), 400);
    // Centred on the primary monitor, not on the seam between the two.
    EXPECT_NEAR(window.center().x(), primary.center().x(), 2);
    EXPECT_NEAR(window.center().y(), primary.center().y(), 2);
    EXPECT_EQ(run->Terminate(), 0);
}

// "Ajuda" → "Sobre" with the pointer, as a user chooses it: the menu is
// the program's other window, its one item the box. The box's window once
// it is shown; empty when it did not open.
QString OpenAboutBox(const XvfbServer& server, const QString& window)
{
    XdoTool(server, {"mousemove", "--window", window, "140", "9", "click", "1"});
    QString menu;
    const QDeadlineTimer deadline(10000);
    while (menu.isEmpty() && !deadline.hasExpired()) {
        for (const QString& id : XdoTool(server, {"search", "--onlyvisible", "--class", "pendral"}).split(u'\n'))
            if (!id.isEmpty() && id != window)
                menu = id;
        QThread::msleep(100);
    }
    if (menu.isEmpty())
        return {};
    const QRect item = WindowGeometry(server, menu);
    MovePointerTo(server, item.topLeft() + QPoint(30, 11));
    XdoTool(server, {"click", "1"});
    QString box;
    while (box.isEmpty() && !deadline.hasExpired()) {
        box = XdoTool(server, {"search", "--onlyvisible", "--name", "^Sobre\\.\\.\\.$"}).section(u'\n', 0, 0);
        QThread::msleep(100);
    }
    return box;
}

// The box opens in the middle of the monitor the clock stands on, here
// the one that is not the primary, never on the seam or the other monitor.
TEST_P(TwoMonitors, TheAboutBoxOpensCentredOnTheClocksMonitor)
{
    auto run = Start({"nosound"});
    const QStringList windows = WaitForWindows(server, 1);
    ASSERT_EQ(windows.size(), 1);
    const QString window = windows.first();
    const QPoint onSecond = second.topLeft() + QPoint(100, 80);
    XdoTool(server, {"windowmove", window, QString::number(onSecond.x()), QString::number(onSecond.y())});
    const QDeadlineTimer deadline(10000);
    while (WindowGeometry(server, window).topLeft() != onSecond && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_EQ(WindowGeometry(server, window).topLeft(), onSecond);
    QThread::msleep(500);

    const QString box = OpenAboutBox(server, window);
    ASSERT_FALSE(box.isEmpty()) << "the about box did not open";
    const QSize size(271, 109);
    const QPoint centred = second.topLeft() + QPoint((second.width() - size.width()) / 2, (second.height() - size.height()) / 2);
    EXPECT_EQ(WindowGeometry(server, box), QRect(centred, size));
    EXPECT_EQ(run->Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwoMonitors,
                         ::testing::Values(Layout{"PrimaryLeft", QSize(1024, 768), false},
                                           Layout{"PrimaryRight", QSize(1920, 1080), true}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// The one monitor changes its mode, as a user's change of resolution does:
// the clock's window follows it and the dial fits the new height.
TEST(OneMonitor, ScreenSaverRunFollowsTheMonitorsNewMode)
{
    XvfbServer server(QSize(1280, 1024));
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    const QRect smaller(0, 0, 1024, 768);
    ASSERT_TRUE(RandR(server, {"--newmode", "smaller", "0", "1024", "0", "0", "0", "768", "0", "0", "0"}));
    ASSERT_TRUE(RandR(server, {"--addmode", "screen", "smaller"}));

    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    PendralProcess run(program, &server, PendralLaunch{{"/S"}, QStringLiteral("2026-12-16 15:30:30"), env});
    ASSERT_EQ(WaitForWindowsOn(server, {QRect(0, 0, 1280, 1024)}).size(), 1) << "the monitor is not covered";

    ASSERT_TRUE(RandR(server, {"--output", "screen", "--mode", "smaller"}));
    EXPECT_EQ(WaitForWindowsOn(server, {smaller}).size(), 1) << "the window did not follow the monitor";
    ExpectClocksOn(server, {smaller});
    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
