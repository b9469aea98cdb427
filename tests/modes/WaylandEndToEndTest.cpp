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
#include <utility>
#include <vector>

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
    ASSERT_TRUE(ClockDrawnAt(shown, OutputCentre(), height))
        << "no clock across the output; the program "
        << (run->Process().state() == QProcess::Running ? "still runs" : "ended") << ", saying: "
        << run->Process().readAllStandardError().toStdString() << "\nweston: " << weston.Log().toStdString();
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

// The rim's brass, deep or pale, lit or turned away: red ahead, green at 60
// to 92 % of it, blue under 70 %.
bool IsGold(QRgb p)
{
    return qRed(p) >= 60 && qBlue(p) * 10 < qRed(p) * 7 && qGreen(p) * 10 >= qRed(p) * 6 &&
           qGreen(p) * 100 <= qRed(p) * 92;
}

// The first and last index whose count reaches the least; -1 for none.
std::pair<int, int> SpanAtLeast(const std::vector<int>& counts, int least)
{
    const auto reaches = [least](int count) { return count >= least; };
    const auto first = std::find_if(counts.begin(), counts.end(), reaches);
    if (first == counts.end())
        return {-1, -1};
    const auto last = std::find_if(counts.rbegin(), counts.rend(), reaches);
    return {int(first - counts.begin()), int(counts.rend() - last) - 1};
}

// Where weston put the window: the box round the dial's gold rim, the rows
// and columns that cross it, not the small gold of the window's icon.
QRect GoldRim(const QImage& screen, const QRect& area)
{
    constexpr int kAcross = 30;
    std::vector<int> rows(area.height()), columns(area.width());
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const bool gold = IsGold(screen.pixel(area.topLeft() + QPoint(x, y)));
            rows[y] += gold;
            columns[x] += gold;
        }
    }
    const auto [top, bottom] = SpanAtLeast(rows, kAcross);
    const auto [left, right] = SpanAtLeast(columns, kAcross);
    if (top < 0 || left < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(area.topLeft());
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

// The about box's own colour, which nothing else on weston's desktop has
// but the dial's face: the clock's window, with its title and menu above
// the dial, is left out.
QRect AboutBoxOn(const QImage& screen, const QRect& area, const QRect& clockWindow)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (screen.pixel(x, y) == qRgb(237, 236, 227) && !clockWindow.contains(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Wayland ignores a window's own moves: dragging the about box's picture
// hands the move to the compositor, and the box follows the pointer.
TEST_F(UnderWeston, DraggingTheAboutBoxsPictureMovesIt)
{
    auto run = Start(Client::Wayland, {"nosound"});
    const QRect output(QPoint(0, 0), weston.OutputSize());
    const QImage shown = ScreenWhen(xvfb, [&](const QImage& s) { return GoldRim(s, output).width() > 370; });
    const QRect rim = GoldRim(shown, output);
    ASSERT_GT(rim.width(), 370) << "no clock on the output";
    const QRect clockWindow = rim.adjusted(-12, -60, 12, 12);

    // "Ajuda", the third menu, just above the dial; then its one item.
    const QPoint help = rim.topLeft() + QPoint(142, -14);
    weston.PlacePointer(help);
    XdoTool(xvfb, {"click", "1"});
    QThread::msleep(500);
    weston.MovePointer(help + QPoint(24, 21));
    XdoTool(xvfb, {"click", "1"});
    const auto boxShown = [&](const QImage& s) { return AboutBoxOn(s, output, clockWindow).width() > 200; };
    const QImage opened = ScreenWhen(xvfb, boxShown, 10000);
    ASSERT_TRUE(boxShown(opened)) << "the about box did not open";
    const QRect before = AboutBoxOn(opened, output, clockWindow);

    // The press only once the box has the pointer, and the moves only
    // once the compositor has taken the drag.
    const QPoint picture = before.topLeft() + QPoint(22, 21);
    weston.MovePointer(picture);
    QThread::msleep(500);
    XdoTool(xvfb, {"mousedown", "1"});
    QThread::msleep(300);
    for (int step = 1; step <= 10; ++step) {
        QThread::msleep(30);
        weston.MovePointer(picture + QPoint(step * 10, step * 8));
    }
    XdoTool(xvfb, {"mouseup", "1"});
    const auto moved = [&](const QImage& s) { return AboutBoxOn(s, output, clockWindow).topLeft() != before.topLeft(); };
    const QImage after = ScreenWhen(xvfb, moved, 5000);
    const QRect now = AboutBoxOn(after, output, clockWindow);
    EXPECT_NEAR(now.left() - before.left(), 100, 2) << "the box did not follow the pointer";
    EXPECT_NEAR(now.top() - before.top(), 80, 2) << "the box did not follow the pointer";
    EXPECT_EQ(now.size(), before.size());
    EXPECT_EQ(run->Terminate(), 0);
}

} // namespace
