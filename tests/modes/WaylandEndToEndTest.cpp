#include "AboutBoxOnScreen.h"
#include "ClockHands.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "Screenshot.h"
#include "Weston.h"
#include "WindowPlacement.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// What the program has written to its standard error so far, and whether it
// has ended meanwhile: nothing reads its pipes while the test waits.
std::string ErrorsSoFar(PendralProcess& run)
{
    run.Process().setReadChannel(QProcess::StandardError);
    run.Process().waitForReadyRead(500);
    return run.Process().readAllStandardError().toStdString();
}

void PrintTo(Client client, std::ostream* out)
{
    *out << (client == Client::Wayland ? "Wayland" : "XWayland");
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
    const QImage shown = ScreenWhen(xvfb, [&](const QImage& s) { return OrbitingClockDrawnAt(s, OutputCentre(), height); });
    ASSERT_TRUE(OrbitingClockDrawnAt(shown, OutputCentre(), height))
        << "no clock across the output; the program said: " << ErrorsSoFar(*run) << "and "
        << (run->Process().state() == QProcess::Running ? "still runs" : "has ended")
        << "\nweston: " << weston.Log().toStdString();
    ExpectOrbitingClockShowsHalfPastThree(shown, OutputCentre(), height);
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

// F11 hands full screen to the compositor and takes it back: the window
// keeps the size the toolkit gave it, frame and all, and the compositor puts
// it back where it stood, after every one of three round trips.
TEST_F(UnderWeston, F11RoundTripsBringTheWindowBackToItsSizeAndPlace)
{
    auto run = Start(Client::Wayland, {"nosound"});
    const QRect output(QPoint(0, 0), weston.OutputSize());
    const auto windowed = [&](const QImage& s) {
        const QRect rim = GoldRim(s, output);
        return rim.width() > 370 && rim.height() > 370 && rim.height() < 430
            && ClockDrawnAt(s, rim.center(), rim.height());
    };
    const QImage first = ScreenWhen(xvfb, windowed);
    ASSERT_TRUE(windowed(first)) << "no clock on the output; the program said: " << ErrorsSoFar(*run)
                                 << "and its dial's rim is " << GoldRim(first, output).width() << "x"
                                 << GoldRim(first, output).height();
    const QRect before = GoldRim(first, output);
    // The keyboard goes to the window under the pointer.
    weston.PlacePointer(before.center());
    XdoTool(xvfb, {"click", "1"});
    const auto fullScreen = [&](const QImage& s) {
        const QRect rim = GoldRim(s, output);
        return rim.height() > output.height() - 20 && std::abs(rim.center().x() - OutputCentre().x()) <= 2;
    };
    const auto back = [&](const QImage& s) { return GoldRim(s, output) == before; };
    for (int trip = 1; trip <= 3; ++trip) {
        XdoTool(xvfb, {"key", "F11"});
        ASSERT_TRUE(fullScreen(ScreenWhen(xvfb, fullScreen, 10000))) << "trip " << trip << ": no full screen";
        XdoTool(xvfb, {"key", "F11"});
        const QRect after = GoldRim(ScreenWhen(xvfb, back, 10000), output);
        ASSERT_EQ(after.size(), before.size()) << "trip " << trip;
        ASSERT_EQ(after.topLeft(), before.topLeft()) << "trip " << trip;
    }
    EXPECT_EQ(run->Terminate(), 0);
}

class AboutBoxUnderWeston : public UnderWeston, public ::testing::WithParamInterface<Client> {
protected:
    // "Ajuda", the third menu, just above the dial; then its one item,
    // chosen with the keyboard: the menu opens above the bar or below it.
    // Where the box shows on the output; empty when it did not open.
    QRect OpenAboutBox(const QRect& rim)
    {
        weston.PlacePointer(rim.topLeft() + QPoint(142, -14));
        QThread::msleep(500);
        XdoTool(xvfb, {"click", "1"});
        QThread::msleep(500);
        XdoTool(xvfb, {"key", "Down"});
        QThread::msleep(200);
        XdoTool(xvfb, {"key", "Return"});
        const auto shown = [&](const QImage& s) { return !AboutBoxOn(s, output).isEmpty(); };
        return AboutBoxOn(ScreenWhen(xvfb, shown, 10000), output);
    }

    const QRect output{QPoint(0, 0), weston.OutputSize()};
};

// Wayland, and weston's window manager for its XWayland, ignore a window's
// own moves: dragging the about box's picture hands the move to the
// compositor, and the box follows the pointer. Once dropped, its OK button
// takes the next click, and opened again it shows whole on the output.
TEST_P(AboutBoxUnderWeston, DraggingThePictureMovesIt)
{
    auto run = Start(GetParam(), {"nosound"});
    const QImage shown = ScreenWhen(xvfb, [&](const QImage& s) { return GoldRim(s, output).width() > 370; });
    const QRect rim = GoldRim(shown, output);
    ASSERT_GT(rim.width(), 370) << "no clock on the output";

    const QRect before = OpenAboutBox(rim);
    ASSERT_FALSE(before.isEmpty()) << "the about box did not open";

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
    // The compositor may show the last step a frame after the release.
    const QPoint dropped = before.topLeft() + QPoint(100, 80);
    const auto followed = [&](const QImage& s) {
        const QRect now = AboutBoxOn(s, output);
        return !now.isEmpty() && qAbs(now.left() - dropped.x()) <= 2 && qAbs(now.top() - dropped.y()) <= 2;
    };
    const QRect now = AboutBoxOn(ScreenWhen(xvfb, followed, 5000), output);
    ASSERT_FALSE(now.isEmpty()) << "the box is gone";
    EXPECT_NEAR(now.left() - before.left(), 100, 2) << "the box did not follow the pointer";
    EXPECT_NEAR(now.top() - before.top(), 80, 2) << "the box did not follow the pointer";

    // The compositor keeps the release that ends its move: the first
    // click after it must still reach the box, and on OK close it.
    weston.MovePointer(now.topLeft() + QPoint(239, 88));
    QThread::msleep(500);
    XdoTool(xvfb, {"click", "1"});
    const auto closed = [&](const QImage& s) { return AboutBoxOn(s, output).isEmpty(); };
    EXPECT_TRUE(closed(ScreenWhen(xvfb, closed, 5000))) << "the first click on OK after the drag did not close the box";
    QThread::msleep(500);
    EXPECT_TRUE(closed(GrabScreen(xvfb))) << "the box is still shown after the click";

    // Opened again, through XWayland it asks for the place it was dropped
    // at, where weston's manager moved it without telling it. A Wayland
    // client cannot ask for a place: weston chooses one on the output.
    const QRect reopened = OpenAboutBox(rim);
    ASSERT_FALSE(reopened.isEmpty()) << "the about box did not open again";
    if (GetParam() == Client::XWayland) {
        EXPECT_NEAR(reopened.left(), now.left(), 2) << "the box did not open where it was dropped";
        EXPECT_NEAR(reopened.top(), now.top(), 2) << "the box did not open where it was dropped";
    }
    EXPECT_EQ(run->Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clients, AboutBoxUnderWeston, ::testing::Values(Client::Wayland, Client::XWayland),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             return std::string(info.param == Client::Wayland ? "Wayland" : "XWayland");
                         });

// The placement once it passes and the manager has settled (the same twice
// in a row), or the last one read after 10 seconds.
Placement PlacementWhen(const QProcessEnvironment& display, const QString& window,
                        const std::function<bool(const Placement&)>& ready)
{
    Placement last;
    Placement now = PlacementOf(display, window);
    for (const QDeadlineTimer deadline(10000); !(ready(now) && now == last) && !deadline.hasExpired();) {
        QThread::msleep(200);
        last = now;
        now = PlacementOf(display, window);
    }
    return now;
}

// Maximised on weston's XWayland, then full screen and back: the window
// is maximised again inside the output, frame and all, where it was.
TEST_F(UnderWeston, LeavingFullScreenGivesTheMaximisedWindowBack)
{
    auto run = Start(Client::XWayland, {"nosound"});
    const QProcessEnvironment x = weston.XWaylandClient();
    QString window;
    for (const QDeadlineTimer deadline(15000); window.isEmpty() && !deadline.hasExpired(); QThread::msleep(100))
        window = ToolOutput(x, "xdotool", {"search", "--onlyvisible", "--name", "^Pendral$"}).section(u'\n', 0, 0);
    ASSERT_FALSE(window.isEmpty()) << run->Process().readAllStandardError().toStdString();
    PlacementWhen(x, window, [](const Placement& p) { return p.geometry.width() == 400; });
    ToolOutput(x, "wmctrl", {"-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"});
    const QStringList maximisedState{"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"};
    const Placement maximised = PlacementWhen(
        x, window, [&](const Placement& p) { return p.state == maximisedState && p.geometry.width() > 400; });
    ASSERT_EQ(maximised.state, maximisedState) << ::testing::PrintToString(maximised);
    const QRect output(QPoint(0, 0), weston.OutputSize());
    ASSERT_TRUE(output.contains(maximised.geometry)) << ::testing::PrintToString(maximised);

    ToolOutput(x, "xdotool", {"key", "--window", window, "F11"});
    const Placement full = PlacementWhen(x, window, [&](const Placement& p) { return p.geometry == output; });
    ASSERT_TRUE(full.geometry == output) << ::testing::PrintToString(full);
    ToolOutput(x, "xdotool", {"key", "--window", window, "Escape"});
    const Placement back = PlacementWhen(x, window, [&](const Placement& p) { return p == maximised; });
    EXPECT_EQ(back, maximised);
    EXPECT_TRUE(output.contains(back.geometry)) << ::testing::PrintToString(back);
    EXPECT_EQ(run->Terminate(), 0);
}

// The visible windows named "Pendral" on weston's XWayland.
QStringList ClockWindowsOn(const WestonServer& weston)
{
    return ToolOutput(weston.XWaylandClient(), "xdotool", {"search", "--onlyvisible", "--name", "^Pendral$"})
        .split(u'\n', Qt::SkipEmptyParts);
}

struct TwoOutputsCase {
    Client client;
    int pointerOutput;   // where the pointer stands as the run starts
};

void PrintTo(const TwoOutputsCase& c, std::ostream* out)
{
    PrintTo(c.client, out);
    *out << " with the pointer on output " << c.pointerOutput;
}

class ScreenSaverOnTwoWestonOutputs : public ::testing::TestWithParam<TwoOutputsCase> {};

// With two outputs each is covered by a clock drawn for it, wherever the
// pointer stands. On weston's XWayland the main window, framed, went to the
// output the pointer was on, over that output's clock, and left the other
// bare. The second output's clock is placed past the manager: weston's
// manager, asked for a state on such a window, failed on it and took the
// desktop down, the run with it.
TEST_P(ScreenSaverOnTwoWestonOutputs, CoversEachOutputWithItsOwnClock)
{
    const TwoOutputsCase c = GetParam();
    XvfbServer xvfb(QSize(1600, 1024));
    ASSERT_TRUE(xvfb.IsRunning());
    WestonServer weston(xvfb, QSize(640, 480), 2);
    ASSERT_TRUE(weston.IsRunning()) << weston.Log().toStdString();
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    const QSize output = weston.OutputSize();
    weston.PlacePointer(QPoint(c.pointerOutput * output.width() + 200, 150));
    QProcessEnvironment env = c.client == Client::Wayland ? weston.WaylandClient() : weston.XWaylandClient();
    env.insert("ALSOFT_DRIVERS", "null");
    PendralProcess run(program, nullptr, PendralLaunch{{"/S"}, kHalfPastThree, env});

    const std::vector<QPoint> centres{QPoint(output.width() / 2, output.height() / 2),
                                      QPoint(output.width() * 3 / 2, output.height() / 2)};
    const auto covered = [&](const QImage& s) {
        return std::all_of(centres.begin(), centres.end(),
                           [&](QPoint centre) { return ClockDrawnAt(s, centre, output.height()); });
    };
    ScreenWhen(xvfb, covered, 20000);
    // And so it stays once weston has settled the windows.
    EXPECT_TRUE(KeepsRunning(run)) << "the run ended, saying: " << run.Process().readAllStandardError().toStdString()
                                   << "\nweston: " << weston.Log().toStdString();
    const QImage shot = GrabScreen(xvfb);
    for (const QPoint& centre : centres) {
        SCOPED_TRACE(::testing::Message() << "the output round (" << centre.x() << ", " << centre.y() << ")");
        ASSERT_TRUE(ClockDrawnAt(shot, centre, output.height())) << "no clock across the output";
        ExpectClockShowsHalfPastThree(shot, centre, output.height());
    }
    if (c.client == Client::XWayland) {
        EXPECT_EQ(ClockWindowsOn(weston).size(), 2) << "not one window for each output";
    }
    EXPECT_EQ(run.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clients, ScreenSaverOnTwoWestonOutputs,
                         ::testing::Values(TwoOutputsCase{Client::Wayland, 0}, TwoOutputsCase{Client::Wayland, 1},
                                           TwoOutputsCase{Client::XWayland, 0}, TwoOutputsCase{Client::XWayland, 1}),
                         [](const ::testing::TestParamInfo<TwoOutputsCase>& info) {
                             return std::string(info.param.client == Client::Wayland ? "Wayland" : "XWayland")
                                 + "_PointerOnOutput" + std::to_string(info.param.pointerOutput);
                         });

} // namespace
