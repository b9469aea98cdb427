#include "PendralProcess.h"
#include "Printers.h"
#include "WindowManager.h"
#include "WindowPlacement.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

// Full screen and back under real window managers, read with the tools a
// user would use: xwininfo for where the window stands on the screen, xprop
// for the state the manager keeps (_NET_WM_STATE).
namespace {

using Kind = WindowManager::Kind;

constexpr int kWaitMs = 10000;

// The test's own X server as the placement readers take it.
QProcessEnvironment DisplayOf(const XvfbServer& server)
{
    QProcessEnvironment display;
    display.insert("DISPLAY", server.Display());
    return display;
}

Placement PlacementOf(const XvfbServer& server, const QString& window)
{
    return PlacementOf(DisplayOf(server), window);
}

QRect AbsoluteGeometry(const XvfbServer& server, const QString& window)
{
    return PlacementOf(server, window).geometry;
}

bool HasFrame(const XvfbServer& server, const QString& window)
{
    return XClientOutput(server, "xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).contains(u'=');
}

// What the manager shows once it has settled: the same twice in a row.
Placement SettledPlacement(const XvfbServer& server, const QString& window)
{
    Placement last = PlacementOf(server, window);
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        QThread::msleep(300);
        const Placement now = PlacementOf(server, window);
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

::testing::AssertionResult ComesBackTo(const XvfbServer& server, const QString& window, const Placement& expected)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        if (PlacementOf(server, window) == expected)
            return ::testing::AssertionSuccess();
        QThread::msleep(100);
    }
    return ::testing::AssertionFailure() << "at " << ::testing::PrintToString(PlacementOf(server, window))
                                         << ", was at " << ::testing::PrintToString(expected);
}

// The whole screen, in the full-screen state (beside which xfwm4 keeps
// a maximised window's maximised state, and openbox does not).
bool WaitForFullScreen(const XvfbServer& server, const QString& window)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        const Placement now = PlacementOf(server, window);
        if (now.geometry == QRect(QPoint(0, 0), server.Size()) && now.state.contains("_NET_WM_STATE_FULLSCREEN"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void Key(const XvfbServer& server, const QString& keys)
{
    XdoTool(server, {"key", keys});
}

// Waits for a menu of the window to open: the program's other window on
// the screen (a menu carries the program's class but no name of its own).
// Empty when none opened.
QString WaitForMenu(const XvfbServer& server, const QString& window)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        for (const QString& id : XdoTool(server, {"search", "--onlyvisible", "--class", "pendral"}).split(u'\n'))
            if (!id.isEmpty() && id != window)
                return id;
        QThread::msleep(100);
    }
    return {};
}

// Opens a menu of the menu bar with the pointer, as a user does, and waits
// for it. "Ficheiro" takes the bar's first 60 pixels; "Opções" follows.
QString OpenMenu(const XvfbServer& server, const QString& window, int x)
{
    XdoTool(server, {"mousemove", "--window", window, QString::number(x), "9", "click", "1"});
    return WaitForMenu(server, window);
}

QString OpenOptionsMenu(const XvfbServer& server, const QString& window)
{
    return OpenMenu(server, window, 85);
}

// Points at a menu's first item.
void PointAtFirstItem(const XvfbServer& server, const QString& menu)
{
    const QRect at = AbsoluteGeometry(server, menu);
    XdoTool(server, {"mousemove", QString::number(at.left() + 30), QString::number(at.top() + 11)});
}

// "Opções" → "Fullscreen": the menu's first item.
void ChooseFullScreen(const XvfbServer& server, const QString& window)
{
    const QString menu = OpenOptionsMenu(server, window);
    ASSERT_FALSE(menu.isEmpty()) << "the menu did not open";
    const QRect at = AbsoluteGeometry(server, menu);
    ASSERT_GT(at.left() - AbsoluteGeometry(server, window).left(), 40) << "that is the first menu, not Opções";
    PointAtFirstItem(server, menu);
    XdoTool(server, {"click", "1"});
}

class WindowManagerEndToEnd : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        manager = std::make_unique<WindowManager>(server, GetParam());
        ASSERT_TRUE(manager->IsManaging())
            << WindowManager::Name(GetParam()) << " did not start: " << manager->Log().toStdString();
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    // The clock's window once its manager has framed and placed it. A
    // manager just started on a busy machine has been seen to take over 15 s
    // before it maps the first window it is given.
    QString StartClock(PendralProcess& run)
    {
        const QString window = run.WaitForWindow(40000);
        if (window.isEmpty()) {
            ADD_FAILURE() << "no window; the program " << (run.Process().state() == QProcess::Running ? "runs" : "ended")
                          << " with " << run.Process().exitCode() << ": "
                          << run.Process().readAllStandardError().toStdString() << "\nthe screen holds:\n"
                          << XClientOutput(server, "xwininfo", {"-root", "-tree"}).toStdString()
                          << "\nthe manager: " << manager->Log().toStdString();
        }
        const QDeadlineTimer deadline(kWaitMs);
        while (!window.isEmpty() && !HasFrame(server, window) && !deadline.hasExpired())
            QThread::msleep(100);
        return window;
    }

    XvfbServer server{QSize(1280, 1024)};
    std::unique_ptr<WindowManager> manager;
    QTemporaryDir folder;
    QString program;
};

// Three round trips through the menu, the second after a menu closed with
// Escape (which leaves the menu bar holding the keyboard): each comes back
// exactly where and as large as the window was, and Escape always gets out.
// Then F11 both ways, and Ctrl+Q ends the run.
TEST_P(WindowManagerEndToEnd, RoundTripsComeBackWhereTheWindowWas)
{
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    const Placement windowed = SettledPlacement(server, window);
    ASSERT_EQ(windowed.geometry.width(), 400) << ::testing::PrintToString(windowed);
    ASSERT_TRUE(windowed.state.isEmpty()) << ::testing::PrintToString(windowed);

    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(::testing::Message() << "round trip " << trip);
        if (trip == 2) {
            ASSERT_FALSE(OpenOptionsMenu(server, window).isEmpty());
            Key(server, "Escape");
            QThread::msleep(300);
        }
        ChooseFullScreen(server, window);
        ASSERT_TRUE(WaitForFullScreen(server, window)) << ::testing::PrintToString(PlacementOf(server, window));
        Key(server, "Escape");
        ASSERT_TRUE(ComesBackTo(server, window, windowed));
    }

    Key(server, "F11");
    EXPECT_TRUE(WaitForFullScreen(server, window)) << ::testing::PrintToString(PlacementOf(server, window));
    Key(server, "F11");
    EXPECT_TRUE(ComesBackTo(server, window, windowed));

    Key(server, "ctrl+q");
    EXPECT_EQ(run.WaitForExit(kWaitMs), 0);
}

// Maximised, then full screen and Escape: back maximised as the manager
// had it; un-maximised, the window it was before it was maximised.
TEST_P(WindowManagerEndToEnd, AMaximisedWindowComesBackMaximisedAndThenAsItWas)
{
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    const Placement windowed = SettledPlacement(server, window);

    XClientOutput(server, "wmctrl", {"-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"});
    const QStringList maximisedState{"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"};
    const QDeadlineTimer deadline(kWaitMs);
    while (PlacementOf(server, window).state != maximisedState && !deadline.hasExpired())
        QThread::msleep(100);
    const Placement maximised = SettledPlacement(server, window);
    ASSERT_EQ(maximised.state, maximisedState);
    ASSERT_GT(maximised.geometry.width(), windowed.geometry.width());

    ChooseFullScreen(server, window);
    ASSERT_TRUE(WaitForFullScreen(server, window)) << ::testing::PrintToString(PlacementOf(server, window));
    Key(server, "Escape");
    EXPECT_TRUE(ComesBackTo(server, window, maximised));

    XClientOutput(server, "wmctrl", {"-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz"});
    EXPECT_TRUE(ComesBackTo(server, window, windowed)) << "un-maximised";
    EXPECT_EQ(run.Terminate(), 0);
}

// The manager dies while the clock is full screen, Escape brings the window
// back with nobody to manage it, and a manager is started again: the window
// carries no state that says more than it is, so the new manager frames it
// at its own size instead of making it full screen again.
TEST_P(WindowManagerEndToEnd, AManagerStartedAfterOneDiedInFullScreenFindsTheWindowAsItIs)
{
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    const Placement windowed = SettledPlacement(server, window);
    Key(server, "F11");
    ASSERT_TRUE(WaitForFullScreen(server, window)) << ::testing::PrintToString(PlacementOf(server, window));

    manager->Kill();
    Key(server, "Escape");
    const QDeadlineTimer deadline(kWaitMs);
    while (AbsoluteGeometry(server, window).size() != windowed.geometry.size() && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_EQ(AbsoluteGeometry(server, window).size(), windowed.geometry.size());
    EXPECT_EQ(PlacementOf(server, window).state, QStringList()) << "a state left on the window";

    manager = std::make_unique<WindowManager>(server, GetParam());
    ASSERT_TRUE(manager->IsManaging()) << manager->Log().toStdString();
    const QDeadlineTimer framed(kWaitMs);
    while (!HasFrame(server, window) && !framed.hasExpired())
        QThread::msleep(100);
    const Placement managed = SettledPlacement(server, window);
    EXPECT_EQ(managed.geometry.size(), windowed.geometry.size()) << ::testing::PrintToString(managed);
    EXPECT_EQ(managed.state, QStringList()) << ::testing::PrintToString(managed);
    EXPECT_TRUE(HasFrame(server, window));
    EXPECT_EQ(run.Terminate(), 0);
}

// "Ficheiro" → "Sair": the window goes, and the process ends with it, with
// its tick device open (a host waits for its hack to end the same way). The
// bound is generous for a busy machine; the end takes some 20 ms.
TEST_P(WindowManagerEndToEnd, SairEndsTheProcessPromptly)
{
    QProcessEnvironment silentDevice;
    silentDevice.insert("ALSOFT_DRIVERS", "null");
    PendralProcess run(program, &server, PendralLaunch{{}, {}, silentDevice});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    SettledPlacement(server, window);
    const QString menu = OpenMenu(server, window, 30);
    ASSERT_FALSE(menu.isEmpty()) << "the menu did not open";
    PointAtFirstItem(server, menu);
    XdoTool(server, {"mousedown", "1"});

    QElapsedTimer sinceRelease;
    sinceRelease.start();
    XdoTool(server, {"mouseup", "1"});
    EXPECT_EQ(run.WaitForExit(kWaitMs), 0);
    const qint64 ended = sinceRelease.elapsed();
    RecordProperty("ms_from_sair_to_exit", int(ended));
    EXPECT_LT(ended, 1000);
}

// F10 opens "Ficheiro" for the keyboard, whose first item, "Sair", Down
// and Return then choose.
TEST_P(WindowManagerEndToEnd, F10OpensFicheiroForTheKeyboard)
{
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    SettledPlacement(server, window);
    Key(server, "F10");
    const QString menu = WaitForMenu(server, window);
    ASSERT_FALSE(menu.isEmpty()) << "F10 opened no menu";
    EXPECT_LT(AbsoluteGeometry(server, menu).left() - AbsoluteGeometry(server, window).left(), 40)
        << "not the first menu";
    Key(server, "Down");
    QThread::msleep(200);
    Key(server, "Return");
    EXPECT_EQ(run.WaitForExit(kWaitMs), 0);
}

// Whether done() comes true before the wait is over.
bool Eventually(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The about box's window while it is shown, else empty.
QString AboutBox(const XvfbServer& server)
{
    return XdoTool(server, {"search", "--onlyvisible", "--name", "^Sobre\\.\\.\\.$"}).section(u'\n', 0, 0);
}

// "Ajuda" → its one item; the about box's window once shown, else empty.
QString OpenAboutBox(const XvfbServer& server, const QString& window)
{
    const QString menu = OpenMenu(server, window, 140);
    if (menu.isEmpty())
        return {};
    PointAtFirstItem(server, menu);
    XdoTool(server, {"click", "1"});
    QString box;
    Eventually([&] { return !(box = AboutBox(server)).isEmpty(); });
    return box;
}

void MovePointer(const XvfbServer& server, QPoint to)
{
    XdoTool(server, {"mousemove", QString::number(to.x()), QString::number(to.y())});
}

// The box asks the manager to move it: dragged by its picture it follows
// the pointer, and the press the manager took over leaves nothing held,
// so the first click on OK closes it. Opened again, it stands where it
// was dropped.
TEST_P(WindowManagerEndToEnd, DraggingTheAboutBoxsPictureMovesIt)
{
    PendralProcess run(program, &server, PendralLaunch{{"nosound"}, {}, {}});
    const QString window = StartClock(run);
    ASSERT_FALSE(window.isEmpty());
    SettledPlacement(server, window);
    const QString box = OpenAboutBox(server, window);
    ASSERT_FALSE(box.isEmpty()) << "the about box did not open";
    const QRect before = SettledPlacement(server, box).geometry;

    const QPoint picture = before.topLeft() + QPoint(22, 21);
    MovePointer(server, picture);
    QThread::msleep(300);
    XdoTool(server, {"mousedown", "1"});
    QThread::msleep(300);
    for (int step = 1; step <= 10; ++step) {
        MovePointer(server, picture + QPoint(step * 10, step * 8));
        QThread::msleep(30);
    }
    XdoTool(server, {"mouseup", "1"});
    const QRect after = before.translated(100, 80);
    EXPECT_TRUE(Eventually([&] { return AbsoluteGeometry(server, box) == after; }))
        << "the box did not follow the pointer: " << ::testing::PrintToString(PlacementOf(server, box));

    MovePointer(server, AbsoluteGeometry(server, box).topLeft() + QPoint(239, 88));
    QThread::msleep(300);
    XdoTool(server, {"click", "1"});
    EXPECT_TRUE(Eventually([&] { return AboutBox(server).isEmpty(); })) << "the first click on OK left the box open";

    const QString reopened = OpenAboutBox(server, window);
    ASSERT_FALSE(reopened.isEmpty()) << "the about box did not open again";
    EXPECT_EQ(SettledPlacement(server, reopened).geometry, after) << "the box did not open where it was dropped";
    EXPECT_EQ(run.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerEndToEnd, ::testing::Values(Kind::Openbox, Kind::Xfwm4),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(WindowManager::Name(info.param));
                         });

struct FullScreenStart {
    Kind kind;
    QStringList args;
};

void PrintTo(const FullScreenStart& start, std::ostream* out)
{
    *out << WindowManager::Name(start.kind) << ' ' << start.args.join(u' ').toStdString();
}

class StartedFullScreen : public ::testing::TestWithParam<FullScreenStart> {};

// Started full screen, the window covers the screen exactly and stays so
// once the manager has settled: awesome, asked before the window is mapped,
// puts it under its top bar, the bottom off the screen.
TEST_P(StartedFullScreen, CoversTheScreenExactly)
{
    XvfbServer server(QSize(1280, 1024));
    ASSERT_TRUE(server.IsRunning());
    WindowManager manager(server, GetParam().kind);
    ASSERT_TRUE(manager.IsManaging()) << manager.Log().toStdString();
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    QProcessEnvironment silentDevice;
    silentDevice.insert("ALSOFT_DRIVERS", "null");
    PendralProcess run(program, &server, PendralLaunch{GetParam().args, {}, silentDevice});
    const QString window = run.WaitForWindow(40000);
    ASSERT_FALSE(window.isEmpty()) << run.Process().readAllStandardError().toStdString();

    EXPECT_TRUE(WaitForFullScreen(server, window)) << ::testing::PrintToString(PlacementOf(server, window));
    const Placement settled = SettledPlacement(server, window);
    EXPECT_TRUE(settled.geometry == QRect(QPoint(0, 0), server.Size())) << ::testing::PrintToString(settled);
    EXPECT_EQ(run.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, StartedFullScreen,
    ::testing::Values(FullScreenStart{Kind::Awesome, {"fullscreen"}}, FullScreenStart{Kind::Awesome, {"/S"}},
                      FullScreenStart{Kind::Openbox, {"fullscreen"}}, FullScreenStart{Kind::Openbox, {"/S"}},
                      FullScreenStart{Kind::Xfwm4, {"fullscreen"}}, FullScreenStart{Kind::Xfwm4, {"/S"}}),
    [](const ::testing::TestParamInfo<FullScreenStart>& info) {
        return std::string(WindowManager::Name(info.param.kind))
            + (info.param.args.first() == "/S" ? "_ScreenSaver" : "_FullScreen");
    });

} // namespace
