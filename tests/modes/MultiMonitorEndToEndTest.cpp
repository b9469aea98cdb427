#include "ClockHands.h"
#include "DesktopQueries.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

// The real program on a desk of two monitors side by side, 1024 × 768 each,
// the left one primary: one X screen split into two RandR monitors.
namespace {

const QRect kPrimary(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 1024, 768);
constexpr int kSettleMs = 1500;

bool RandR(const XvfbServer& server, const QStringList& args)
{
    QProcess xrandr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    xrandr.setProcessEnvironment(env);
    xrandr.start(QStringLiteral("xrandr"), args);
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

bool AddSecondMonitor(const XvfbServer& server)
{
    return RandR(server, {"--setmonitor", "RIGHT", "1024/270x768/203+1024+0", "none"});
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
        if (windows.size() == count)
            return windows;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

QString WindowAt(const XvfbServer& server, const QStringList& windows, const QRect& geometry)
{
    for (const QString& window : windows) {
        if (WindowGeometry(server, window) == geometry)
            return window;
    }
    return {};
}

void MovePointerTo(const XvfbServer& server, QPoint to)
{
    XdoTool(server, {"mousemove", QString::number(to.x()), QString::number(to.y())});
}

class TwoMonitors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        ASSERT_TRUE(RandR(server, {"--setmonitor", "LEFT", "1024/270x768/203+0+0", "screen"}));
        ASSERT_TRUE(AddSecondMonitor(server));
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    std::unique_ptr<PendralProcess> Start(const QStringList& args, const QString& fakeTime = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        return std::make_unique<PendralProcess>(program, &server, PendralLaunch{args, fakeTime, env});
    }

    XvfbServer server{QSize(2048, 768)};
    QTemporaryDir folder;
    QString program;
};

TEST_F(TwoMonitors, ScreenSaverRunPutsAClockOnEachAndEndsOnAMoveOverTheSecond)
{
    const QPoint start = kSecond.topLeft() + QPoint(200, 300);
    MovePointerTo(server, start);
    auto run = Start({"/S"}, QStringLiteral("2026-12-16 15:30:30"));
    const QStringList windows = WaitForWindows(server, 2);
    ASSERT_EQ(windows.size(), 2) << "not one window per monitor";
    const QString main = WindowAt(server, windows, kPrimary);
    EXPECT_FALSE(main.isEmpty()) << "the primary monitor is not covered";
    EXPECT_FALSE(WindowAt(server, windows, kSecond).isEmpty()) << "the second monitor is not covered";
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), main.toULong()) << "the flag does not name the main window";

    const QImage screen = ScreenWhen(server, [](const QImage& s) {
        return ClockDrawnAt(s, QPoint(512, 384), 768) && ClockDrawnAt(s, QPoint(1536, 384), 768);
    });
    ASSERT_EQ(screen.size(), QSize(2048, 768));
    {
        SCOPED_TRACE("primary monitor");
        ExpectClockShowsHalfPastThree(screen, QPoint(512, 384), 768);
    }
    {
        SCOPED_TRACE("second monitor");
        ExpectClockShowsHalfPastThree(screen, QPoint(1536, 384), 768);
    }

    // The second monitor goes and comes back: its clock follows.
    ASSERT_TRUE(RandR(server, {"--delmonitor", "RIGHT"}));
    EXPECT_EQ(WaitForWindows(server, 1), QStringList{main}) << "the clock stayed on a monitor that went";
    ASSERT_TRUE(AddSecondMonitor(server));
    const QStringList again = WaitForWindows(server, 2);
    EXPECT_FALSE(WindowAt(server, again, kSecond).isEmpty()) << "a monitor that came was not covered";
    // Covered by a clock, not by a bare window.
    const QImage back = ScreenWhen(server, [](const QImage& s) { return ClockDrawnAt(s, QPoint(1536, 384), 768); });
    ASSERT_EQ(back.size(), QSize(2048, 768));
    {
        SCOPED_TRACE("second monitor again");
        ExpectClockShowsHalfPastThree(back, QPoint(1536, 384), 768);
    }
    QThread::msleep(kSettleMs);

    MovePointerTo(server, start + QPoint(5, -5));
    run->Process().waitForFinished(kSettleMs);
    EXPECT_EQ(run->Process().state(), QProcess::Running) << "a move of 5 pixels ended the run";
    MovePointerTo(server, start + QPoint(6, 0));
    EXPECT_EQ(run->WaitForExit(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(server), std::nullopt) << "the flag stayed after the run";
}

TEST_F(TwoMonitors, FullScreenCoversThePrimaryMonitorAndEscapeBringsTheWindowBack)
{
    auto run = Start({"fullscreen", "nosound"});
    const QStringList windows = WaitForWindows(server, 1);
    ASSERT_EQ(windows.size(), 1);
    QThread::msleep(kSettleMs);
    EXPECT_EQ(WindowGeometry(server, windows.first()), kPrimary);

    XdoTool(server, {"key", "Escape"});
    QThread::msleep(kSettleMs);
    EXPECT_EQ(PendralWindows(server), windows) << "not the one window";
    const QRect window = WindowGeometry(server, windows.first());
    EXPECT_EQ(window.width(), 400);
    // Centred on the primary monitor, not on the seam at x = 1024.
    EXPECT_NEAR(window.center().x(), kPrimary.center().x(), 2);
    EXPECT_NEAR(window.center().y(), kPrimary.center().y(), 2);
    EXPECT_EQ(run->Terminate(), 0);
}

} // namespace
