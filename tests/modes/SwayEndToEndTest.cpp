#include "ClockHands.h"
#include "PendralProcess.h"
#include "Sway.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

// The real program under sway with two outputs, as an X11 client of its
// XWayland, run as the user sway runs as.
namespace {

const QSize kOutput(1024, 768);

// sway puts every X window it manages on the focused workspace and keeps one
// full-screen window per workspace: each monitor is still covered by a
// clock of its own, drawn for that monitor.
TEST(ScreenSaverUnderSway, EachMonitorIsCoveredByItsOwnClock)
{
    XvfbServer host(QSize(kOutput.width() * 2, kOutput.height()));
    ASSERT_TRUE(host.IsRunning());
    SwayServer sway(host, 2, kOutput);
    ASSERT_TRUE(sway.IsRunning()) << sway.Log().toStdString();
    const QString program = CopyPendralInto(sway.ClientFolder());
    ASSERT_FALSE(program.isEmpty());
    QProcessEnvironment env = sway.XWaylandClient();
    env.insert("ALSOFT_DRIVERS", "null");
    const QStringList command = sway.AsClient(program, {"/S"});
    PendralProcess run(command.first(), nullptr, PendralLaunch{command.mid(1), "2026-12-16 15:30:30", env});

    const std::vector<QPoint> centres{QPoint(kOutput.width() / 2, kOutput.height() / 2),
                                      QPoint(kOutput.width() * 3 / 2, kOutput.height() / 2)};
    const auto covered = [&](const QImage& shot) {
        for (const QPoint& centre : centres)
            if (shot.isNull() || !ClockDrawnAt(shot, centre, kOutput.height()))
                return false;
        return true;
    };
    QImage shot = sway.Grab();
    for (const QDeadlineTimer deadline(30000); !covered(shot) && !deadline.hasExpired(); shot = sway.Grab())
        QThread::msleep(200);
    ASSERT_FALSE(shot.isNull()) << "no shot of sway's outputs";
    // And so it stays once sway has settled the windows.
    QThread::msleep(1500);
    shot = sway.Grab();
    for (const QPoint& centre : centres) {
        SCOPED_TRACE(::testing::Message() << "the monitor round (" << centre.x() << ", " << centre.y() << ")");
        ASSERT_TRUE(ClockDrawnAt(shot, centre, kOutput.height()))
            << "no clock across the monitor; the program "
            << (run.Process().state() == QProcess::Running ? "still runs" : "ended") << ", saying: "
            << run.Process().readAllStandardError().toStdString();
        ExpectClockShowsHalfPastThree(shot, centre, kOutput.height());
    }
    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
