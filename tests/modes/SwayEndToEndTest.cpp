#include "AboutBoxOnScreen.h"
#include "ClockHands.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "Sway.h"
#include "WindowPlacement.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The real program under sway, as an X11 client of its XWayland and as a
// Wayland client of its own, run as the user sway runs as.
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

enum class Client { Wayland, XWayland };

void PrintTo(Client client, std::ostream* out)
{
    *out << (client == Client::Wayland ? "Wayland" : "XWayland");
}

// sway's screen once it passes, or the last one taken after the wait.
QImage GrabWhen(const SwayServer& sway, const std::function<bool(const QImage&)>& ready, int timeoutMs = 10000)
{
    QImage shot = sway.Grab();
    for (const QDeadlineTimer deadline(timeoutMs); !ready(shot) && !deadline.hasExpired(); shot = sway.Grab())
        QThread::msleep(100);
    return shot;
}

// A move onto a new window in one jump reaches XWayland as the pointer's
// entry and, apart, the jump's length; XWayland then takes the next press
// that far off, past the window. A user's pointer gets there in small
// steps: the last one, a short move inside the window, puts it right.
void PointAt(const SwayServer& sway, QPoint onOutput)
{
    sway.MovePointer(onOutput - QPoint(4, 4));
    QThread::msleep(200);
    sway.MovePointer(onOutput);
    QThread::msleep(300);
}

class AboutBoxUnderSway : public ::testing::TestWithParam<Client> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.IsRunning());
        ASSERT_TRUE(sway.IsRunning()) << sway.Log().toStdString();
        program = CopyPendralInto(sway.ClientFolder());
        ASSERT_FALSE(program.isEmpty());
    }

    // "Ajuda", the last menu, from the first (F10) with the keyboard, and
    // its one item. Where the box shows on the output; empty when not.
    QRect OpenAboutBox()
    {
        for (const char* key : {"F10", "Left", "Return"}) {
            XdoTool(host, {"key", key});
            QThread::msleep(400);
        }
        return AboutBoxOn(GrabWhen(sway, [&](const QImage& s) { return !AboutBoxOn(s, output).isEmpty(); }), output);
    }

    // Where the X server has the box, which the program reads back.
    QPoint OnXServer() const
    {
        const QStringList command = sway.AsClient(
            "xdotool", {"search", "--onlyvisible", "--name", "^Sobre\\.\\.\\.$", "getwindowgeometry"});
        const QString geometry = ToolOutput(sway.XWaylandClient(), command.first(), command.mid(1));
        const QStringList place = geometry.section(QLatin1String("Position: "), 1).section(u' ', 0, 0).split(u',');
        return place.size() == 2 ? QPoint(place[0].toInt(), place[1].toInt()) : QPoint(-1, -1);
    }

    XvfbServer host{QSize(1280, 1024)};
    SwayServer sway{host, 1, kOutput};
    const QRect output{QPoint(0, 0), kOutput};
    QString program;
};

// sway ignores a window's own moves, X11's or Wayland's: dragging the
// picture hands the move to sway, and the box follows the pointer. The
// release stays with sway, so the first click on OK closes the box. sway
// centres each floating window it maps, the box opened again among them:
// it shows whole on the output.
TEST_P(AboutBoxUnderSway, DraggingThePictureMovesIt)
{
    const bool x11 = GetParam() == Client::XWayland;
    QProcessEnvironment env = x11 ? sway.XWaylandClient() : sway.WaylandClient();
    env.insert("ALSOFT_DRIVERS", "null");
    const QStringList command = sway.AsClient(program, {"nosound"});
    PendralProcess run(command.first(), nullptr, PendralLaunch{command.mid(1), {}, env});
    // The menu bar drawn under sway's title bar: the window has the keyboard.
    const auto menuBar = [](const QImage& s) { return !s.isNull() && qGray(s.pixel(kOutput.width() / 2, 34)) > 200; };
    ASSERT_TRUE(menuBar(GrabWhen(sway, menuBar, 20000))) << "no window; the program said: "
                                                          << run.Process().readAllStandardError().toStdString();
    QThread::msleep(500);
    const QRect before = OpenAboutBox();
    ASSERT_FALSE(before.isEmpty()) << "the about box did not open";

    const QPoint picture = before.topLeft() + QPoint(22, 21);
    PointAt(sway, picture);
    XdoTool(host, {"mousedown", "1"});
    QThread::msleep(300);
    for (int step = 1; step <= 10; ++step) {
        QThread::msleep(30);
        sway.MovePointer(picture + QPoint(step * 10, step * 8));
    }
    XdoTool(host, {"mouseup", "1"});
    const QRect dropped = before.translated(100, 80);
    const QRect now = AboutBoxOn(GrabWhen(sway, [&](const QImage& s) { return AboutBoxOn(s, output) == dropped; }), output);
    ASSERT_FALSE(now.isEmpty()) << "the box is gone";
    EXPECT_EQ(now, dropped) << "the box did not follow the pointer";
    if (x11) {
        EXPECT_EQ(OnXServer(), now.topLeft()) << "the X server has the box elsewhere";
    }

    PointAt(sway, now.topLeft() + QPoint(239, 88));
    XdoTool(host, {"click", "1"});
    const auto closed = [&](const QImage& s) { return !s.isNull() && AboutBoxOn(s, output).isEmpty(); };
    EXPECT_TRUE(closed(GrabWhen(sway, closed, 5000))) << "the first click on OK after the drag left the box open";

    const QRect reopened = OpenAboutBox();
    ASSERT_FALSE(reopened.isEmpty()) << "the about box did not open again";
    EXPECT_TRUE(output.contains(reopened)) << "opened again off the output";
    EXPECT_EQ(run.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clients, AboutBoxUnderSway, ::testing::Values(Client::Wayland, Client::XWayland),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             return std::string(info.param == Client::Wayland ? "Wayland" : "XWayland");
                         });

} // namespace
