#include "ClockHands.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The drawing area of the real window on the test's screen: the 400 × 400
// client area below the menu bar.
QRect DrawingArea(const XvfbServer& server, const QString& window)
{
    const QString shell = XdoTool(server, {"getwindowgeometry", "--shell", window});
    QMap<QString, int> values;
    for (const QString& line : shell.split(u'\n')) {
        const QStringList pair = line.split(u'=');
        if (pair.size() == 2)
            values[pair[0]] = pair[1].toInt();
    }
    const int menuHeight = values["HEIGHT"] - 400;
    return QRect(values["X"], values["Y"] + menuHeight, 400, 400);
}

// The clock started at a known time and run on: the hands stand where the
// local time puts them, on the screen a person would see. The time zone is
// three hours off UTC, so a clock that read UTC would show half past six.
TEST(ClockEndToEndTest, HandsPointWhereTheLocalTimePutsThem)
{
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    QProcessEnvironment saoPaulo;
    saoPaulo.insert("TZ", "America/Sao_Paulo");
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, "2026-12-16 15:30:30", saoPaulo});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    QThread::msleep(2500);
    const QImage screen = GrabScreen(server);
    ASSERT_FALSE(screen.isNull());
    const QRect area = DrawingArea(server, window);

    ExpectClockShowsHalfPastThree(screen, area.topLeft() + QPoint(200, 200), 400);

    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_TRUE(run.Process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(run.Process().readAllStandardError().isEmpty());
}

} // namespace
