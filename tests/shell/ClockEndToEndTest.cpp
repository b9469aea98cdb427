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
// client area below the menu bar, `scale` screen pixels to the unit.
QRect DrawingArea(const XvfbServer& server, const QString& window, int scale = 1)
{
    const QString shell = XdoTool(server, {"getwindowgeometry", "--shell", window});
    QMap<QString, int> values;
    for (const QString& line : shell.split(u'\n')) {
        const QStringList pair = line.split(u'=');
        if (pair.size() == 2)
            values[pair[0]] = pair[1].toInt();
    }
    const int side = 400 * scale;
    const int menuHeight = values["HEIGHT"] - side;
    return QRect(values["X"], values["Y"] + menuHeight, side, side);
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

// A start that falls on a whole minute draws its first frame at the first
// timer event, as any other start does: that second is not taken for one
// already drawn. Under a clock that stands at 15:30:00 that first frame is
// the only one, so a window that skipped it would stay black.
TEST(ClockEndToEndTest, AStartOnSecondZeroShowsTheClockAtOnce)
{
    const QProcessEnvironment frozen = FrozenClockAt("2026-12-16 15:30:00");
    ASSERT_FALSE(frozen.isEmpty()) << "libfaketime is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, frozen});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QRect area = DrawingArea(server, window);
    const QPoint pivot = area.topLeft() + QPoint(200, 200);

    // The hour hand of half past three, and the second hand straight up.
    const auto shown = [&](const QImage& s) {
        return SteelAlong(s, pivot, 105.0, 30, 75) > 0.9 && RedAlong(s, pivot, 0.0, 60, 120) > 0.9;
    };
    const QImage screen = ScreenWhen(server, shown);
    EXPECT_TRUE(shown(screen)) << "the window stayed without a clock";
    EXPECT_EQ(run.Terminate(), 0);
}

// Share of the area's 2 × 2 blocks, on even pixels of the area, whose four
// pixels are not all the same: none in a picture merely doubled in size.
double UnevenBlocks(const QImage& screen, const QRect& area)
{
    int uneven = 0, blocks = 0;
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const QRgb c = screen.pixel(x, y);
            uneven += screen.pixel(x + 1, y) != c || screen.pixel(x, y + 1) != c || screen.pixel(x + 1, y + 1) != c;
            ++blocks;
        }
    }
    return double(uneven) / blocks;
}

// Two screen pixels to the unit: the window keeps its 400 × 400 units, the
// clock is drawn on all 800 × 800 pixels, and the hands still point where the
// time puts them.
TEST(ClockEndToEndTest, OnADoubledScaleTheClockUsesEveryScreenPixel)
{
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    QProcessEnvironment scaled;
    scaled.insert("QT_SCALE_FACTOR", "2");
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, "2026-12-16 15:30:30", scaled});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    QThread::msleep(2500);
    const QImage screen = GrabScreen(server);
    ASSERT_FALSE(screen.isNull());
    const QRect area = DrawingArea(server, window, 2);
    ASSERT_TRUE(QRect(QPoint(0, 0), screen.size()).contains(area));

    EXPECT_GT(UnevenBlocks(screen, area), 0.2);
    ExpectClockShowsHalfPastThree(screen, area.topLeft() + QPoint(400, 400), 800);

    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
