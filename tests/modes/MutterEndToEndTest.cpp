#include "ClockHands.h"
#include "Mutter.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// The real program as a Wayland client of mutter, nested in a window at the
// corner of the test's Xvfb. The pointer is moved in the Xvfb and reaches
// the program through mutter.
namespace {

constexpr int kSettleMs = 1500;
const QSize kMonitor(1024, 768);

bool KeepsRunning(PendralProcess& run)
{
    run.Process().waitForFinished(kSettleMs);
    return run.Process().state() == QProcess::Running;
}

void MoveBy(const XvfbServer& xvfb, QPoint step)
{
    XdoTool(xvfb, {"mousemove_relative", "--", QString::number(step.x()), QString::number(step.y())});
}

class ScreenSaverUnderMutter : public ::testing::TestWithParam<QPoint> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb.IsRunning());
        ASSERT_TRUE(mutter.IsRunning()) << mutter.Log().toStdString();
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    XvfbServer xvfb{QSize(1280, 1024)};
    MutterServer mutter{xvfb, kMonitor};
    QTemporaryDir folder;
    QString program;
};

// mutter's first event over the new window carries a stale place (at
// (32, 26) with the pointer at (150, 100)): 3 pixels from where the pointer
// stood keep the run wherever that is, and 20 end it.
TEST_P(ScreenSaverUnderMutter, MovesAreMeasuredFromWhereThePointerStood)
{
    const QPoint start = GetParam();
    XdoTool(xvfb, {"mousemove", QString::number(kMonitor.width() - 1), QString::number(kMonitor.height() - 1)});
    XdoTool(xvfb, {"mousemove", QString::number(start.x()), QString::number(start.y())});
    QProcessEnvironment env = mutter.WaylandClient();
    env.insert("ALSOFT_DRIVERS", "null");
    PendralProcess run(program, nullptr, PendralLaunch{{"/S"}, "2026-12-16 15:30:30", env});
    const QPoint centre(kMonitor.width() / 2, kMonitor.height() / 2);
    const auto drawn = [&](const QImage& s) { return ClockDrawnAt(s, centre, kMonitor.height()); };
    const QImage shown = ScreenWhen(xvfb, drawn);
    ASSERT_TRUE(drawn(shown)) << "no clock across the monitor; the program "
                              << (run.Process().state() == QProcess::Running ? "still runs" : "ended") << ", saying: "
                              << run.Process().readAllStandardError().toStdString()
                              << "\nmutter: " << mutter.Log().toStdString();
    ExpectClockShowsHalfPastThree(shown, centre, kMonitor.height());
    EXPECT_TRUE(KeepsRunning(run)) << "the run ended by itself";

    MoveBy(xvfb, QPoint(3, -3));
    EXPECT_TRUE(KeepsRunning(run)) << "a move of 3 pixels ended the run";
    MoveBy(xvfb, QPoint(-6, 23));
    EXPECT_EQ(run.WaitForExit(), 0) << "a move of 20 pixels did not end the run";
}

INSTANTIATE_TEST_SUITE_P(Starts, ScreenSaverUnderMutter,
                         ::testing::Values(QPoint(150, 100), QPoint(900, 500), QPoint(40, 700)),
                         [](const ::testing::TestParamInfo<QPoint>& info) {
                             return "At" + std::to_string(info.param.x()) + "x" + std::to_string(info.param.y());
                         });

} // namespace
