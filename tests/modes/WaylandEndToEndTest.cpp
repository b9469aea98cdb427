#include "ClockHands.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "Weston.h"
#include "Xvfb.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

// The real program under weston, drawn into a window of the test's Xvfb:
// as a Wayland client of its own, and as an X11 client of weston's
// XWayland. The pointer is moved in the Xvfb and reaches the program
// through weston.
namespace {

constexpr int kSettleMs = 1500;
const QString kHalfPastThree = QStringLiteral("2026-12-16 15:30:30");

enum class Client { Wayland, XWayland };

struct StartCase {
    Client client;
    QPoint start;   // on weston's output
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << (c.client == Client::Wayland ? "Wayland" : "XWayland") << " from (" << c.start.x() << ", "
         << c.start.y() << ")";
}

bool KeepsRunning(PendralProcess& run)
{
    run.Process().waitForFinished(kSettleMs);
    return run.Process().state() == QProcess::Running;
}

class UnderWeston : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb.IsRunning());
        ASSERT_TRUE(weston.IsRunning()) << weston.Log().toStdString();
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    std::unique_ptr<PendralProcess> Start(Client client, const QStringList& args)
    {
        QProcessEnvironment env = client == Client::Wayland ? weston.WaylandClient() : weston.XWaylandClient();
        env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        return std::make_unique<PendralProcess>(program, nullptr, PendralLaunch{args, kHalfPastThree, env});
    }

    // The output's middle as the Xvfb shows it.
    QPoint OutputCentre() const { return QPoint(weston.OutputSize().width() / 2, weston.OutputSize().height() / 2); }

    XvfbServer xvfb{QSize(1280, 1024)};
    WestonServer weston{xvfb};
    QTemporaryDir folder;
    QString program;
};

class ScreenSaverUnderWeston : public UnderWeston, public ::testing::WithParamInterface<StartCase> {};

// Wherever the pointer stands as the run starts, 3 pixels from there keep
// it and 20 end it. Under Wayland the program learns where it stands only
// from the compositor's first event; XWayland knows only the place where
// the pointer last left one of its windows until the compositor moves it
// over the new one.
TEST_P(ScreenSaverUnderWeston, MovesAreMeasuredFromWhereThePointerStood)
{
    const StartCase c = GetParam();
    weston.PlacePointer(c.start);
    auto run = Start(c.client, {"/S"});
    const int height = weston.OutputSize().height();
    const QImage shown = ScreenWhen(xvfb, [&](const QImage& s) { return ClockDrawnAt(s, OutputCentre(), height); });
    ASSERT_TRUE(ClockDrawnAt(shown, OutputCentre(), height)) << "no clock across the output";
    ExpectClockShowsHalfPastThree(shown, OutputCentre(), height);
    EXPECT_TRUE(KeepsRunning(*run)) << "the run ended by itself";

    weston.MovePointer(c.start + QPoint(3, -3));
    EXPECT_TRUE(KeepsRunning(*run)) << "a move of 3 pixels ended the run";
    weston.MovePointer(c.start + QPoint(-3, 20));
    EXPECT_EQ(run->WaitForExit(), 0) << "a move of 20 pixels did not end the run";
}

INSTANTIATE_TEST_SUITE_P(Starts, ScreenSaverUnderWeston,
                         ::testing::Values(StartCase{Client::Wayland, QPoint(300, 200)},
                                           StartCase{Client::Wayland, QPoint(900, 500)},
                                           StartCase{Client::Wayland, QPoint(40, 560)},
                                           StartCase{Client::XWayland, QPoint(300, 200)},
                                           StartCase{Client::XWayland, QPoint(900, 500)},
                                           StartCase{Client::XWayland, QPoint(40, 560)}));

// The rim's brass: red ahead, green at 60 to 85 % of it, blue under half.
bool IsGold(QRgb p)
{
    return qRed(p) >= 100 && qBlue(p) * 2 < qRed(p) && qGreen(p) * 10 >= qRed(p) * 6 && qGreen(p) * 100 <= qRed(p) * 85;
}

// Where weston put the window: the box round the dial's gold rim, the rows
// and columns that cross it, not the small gold of the window's icon.
QRect GoldRim(const QImage& screen, const QRect& area)
{
    constexpr int kAcross = 30;
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int gold = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            gold += IsGold(screen.pixel(x, y));
        if (gold >= kAcross) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = area.left(); x <= area.right(); ++x) {
        int gold = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            gold += IsGold(screen.pixel(x, y));
        if (gold >= kAcross) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The window clock as a Wayland client: a dial of 400 pixels wherever the
// compositor places the window, whose hands show the time and move on.
TEST_F(UnderWeston, WindowClockRunsAsAWaylandClient)
{
    auto run = Start(Client::Wayland, {"nosound"});
    const QRect output(QPoint(0, 0), weston.OutputSize());
    const auto drawn = [&](const QImage& s) {
        const QRect rim = GoldRim(s, output);
        return rim.width() > 370 && rim.height() > 370 && ClockDrawnAt(s, rim.center(), rim.height());
    };
    const QImage shown = ScreenWhen(xvfb, drawn);
    ASSERT_TRUE(drawn(shown)) << "no clock on the output";
    const QRect rim = GoldRim(shown, output);
    EXPECT_NEAR(rim.width(), 400, 12);
    EXPECT_NEAR(rim.height(), 400, 12);
    ExpectClockShowsHalfPastThree(shown, rim.center(), rim.height());

    QThread::msleep(kSettleMs);
    const QImage later = GrabScreen(xvfb);
    EXPECT_NE(later.copy(rim), shown.copy(rim)) << "the second hand did not move";
    EXPECT_EQ(run->Terminate(), 0);
}

} // namespace
