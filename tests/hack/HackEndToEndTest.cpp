#include "ClockHands.h"
#include "HostProcess.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "WaveBackend.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>

// The real program as the hack of a host that the test plays itself: it
// makes the window, resizes it and destroys it, or hands over a bad id.
namespace {

const QString kHalfPastThree = QStringLiteral("2026-12-16 15:30:30");

bool IsBlack(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 16; }
bool IsLit(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 40; }

class HackEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    // The program's folder holds the program and nothing else: no settings
    // file was written.
    QStringList FolderContents() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    XvfbServer server{QSize(1024, 768)};
    QTemporaryDir folder;
    QString program;
};

// A window of 400 × 300 at (100, 60): the dial fits its height, centred, with
// black on either side where the host's window is white.
TEST_F(HackEndToEnd, DrawsIntoTheGivenWindowFollowsItsSizeAndEndsWithIt)
{
    HostWindow host(server.Display(), QRect(100, 60, 400, 300));
    ASSERT_TRUE(host.IsValid());
    WaveBackend sound;
    PendralProcess run(program, &server, PendralLaunch{{"--window-id", host.IdText()}, kHalfPastThree, sound.Environment()});

    QImage screen = ScreenWhen(server, [](const QImage& s) {
        return IsBlack(s.pixel(105, 210)) && IsBlack(s.pixel(494, 210)) && OrbitingClockDrawnAt(s, QPoint(300, 210), 300);
    });
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(IsBlack(screen.pixel(105, 210))) << "the clock does not fill the window";
    EXPECT_TRUE(IsBlack(screen.pixel(494, 210))) << "the clock does not fill the window";
    EXPECT_TRUE(IsLit(screen.pixel(200, 210))) << "no dial across the window's height";
    EXPECT_FALSE(IsLit(screen.pixel(140, 210))) << "the dial is wider than the window's height";
    ExpectOrbitingClockShowsHalfPastThree(screen, QPoint(300, 210), 300);
    EXPECT_EQ(ViewableTopLevels(server.Display()), std::vector<unsigned long>{host.Id()})
        << "the hack showed a window of its own";

    // Larger: the dial now fits 500 rows, and the new strip on the right is
    // the clock's black, not the host's white.
    host.Resize(600, 500);
    screen = ScreenWhen(server, [](const QImage& s) {
        return IsBlack(s.pixel(695, 310)) && IsBlack(s.pixel(105, 550)) && IsLit(s.pixel(160, 310))
            && OrbitingClockDrawnAt(s, QPoint(400, 310), 500);
    });
    EXPECT_TRUE(IsBlack(screen.pixel(695, 310))) << "the clock did not follow the window";
    EXPECT_TRUE(IsLit(screen.pixel(160, 310))) << "the dial did not grow with the window";
    ExpectOrbitingClockShowsHalfPastThree(screen, QPoint(400, 310), 500);

    host.Destroy();
    EXPECT_EQ(run.WaitForExit(5000), 0);
    EXPECT_TRUE(run.Process().readAllStandardError().isEmpty());
    EXPECT_EQ(FolderContents(), QStringList{"pendral"});
    // The hack ticks as the window does: its first frame is a new second.
    const Recording recording = sound.TakeRecording();
    EXPECT_FALSE(Clicks(recording.samples).empty()) << "the hack did not tick";
}

// A window larger than any drawing surface may be: the clock says why in
// the host's log and waits; the first size that fits starts it.
TEST_F(HackEndToEnd, AWindowTooLargeForASurfaceStartsTheClockOnceItFits)
{
    HostWindow host(server.Display(), QRect(0, 0, 16400, 16400));
    ASSERT_TRUE(host.IsValid());
    PendralProcess run(program, &server, PendralLaunch{{"--window-id", host.IdText()}, kHalfPastThree, SilentSound()});
    const QDeadlineTimer deadline(15000);
    QByteArray log;
    while (!log.contains('\n') && !deadline.hasExpired() && run.Process().state() == QProcess::Running) {
        run.Process().waitForReadyRead(100);
        log += run.Process().readAllStandardError();
    }
    EXPECT_EQ(log, QByteArray("pendral: Surface cannot be made\n"));

    host.Resize(800, 600);
    const QImage screen = ScreenWhen(server, [](const QImage& s) { return OrbitingClockDrawnAt(s, QPoint(400, 300), 600); });
    ASSERT_TRUE(OrbitingClockDrawnAt(screen, QPoint(400, 300), 600)) << "no clock once the window fits";
    ExpectOrbitingClockShowsHalfPastThree(screen, QPoint(400, 300), 600);
    EXPECT_EQ(run.Terminate(), 0);
}

// With --root alone the clock takes the place of the desktop's background:
// below every window, without the keyboard, and it ends on SIGINT as on
// SIGTERM; "nosound" keeps it silent.
TEST_F(HackEndToEnd, RootAloneDrawsBelowEveryWindowAndEndsOnSigint)
{
    HostWindow other(server.Display(), QRect(0, 0, 100, 100));
    ASSERT_TRUE(other.IsValid());
    WaveBackend sound;
    PendralProcess run(program, &server, PendralLaunch{{"--root", "nosound"}, {}, sound.Environment()});

    // The dial fills the screen's height: 768 rows, columns 128 to 895.
    const QImage screen = ScreenWhen(server, [](const QImage& s) {
        return IsLit(s.pixel(512, 384 - 150)) && IsBlack(s.pixel(1000, 384));
    });
    EXPECT_TRUE(IsLit(screen.pixel(512, 384 - 150))) << "no dial on the root window";
    EXPECT_TRUE(IsBlack(screen.pixel(64, 384))) << "the clock does not cover the root window";
    EXPECT_TRUE(IsBlack(screen.pixel(1000, 384))) << "the clock does not cover the root window";
    EXPECT_TRUE(IsLit(screen.pixel(140, 384))) << "the dial does not span the screen's height";
    EXPECT_EQ(screen.pixel(50, 50), qRgb(255, 255, 255)) << "the clock covered a window above the background";

    const std::vector<unsigned long> stack = ViewableTopLevels(server.Display());
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.back(), other.Id()) << "the clock is not at the bottom of the windows";

    kill(static_cast<pid_t>(run.Process().processId()), SIGINT);
    EXPECT_EQ(run.WaitForExit(5000), 0);
    EXPECT_EQ(FolderContents(), QStringList{"pendral"});
    // A silent hack needs no sound device; one it opened has closed by now.
    const Recording recording = sound.TakeRecording(1000);
    EXPECT_EQ(LoudestSample(recording.samples), 0) << "the hack ticked with nosound";
}

// ---- Requests that cannot be served ----

// A window the test makes for the request to name.
enum class Named { Nothing, InputOnlyWindow, WindowOfTheSecondScreen };

struct BadRequest {
    const char* name;
    QStringList args;                // "WINDOW" stands for the named window's id
    const char* environmentWindow;   // nullptr: unset
    const char* platform;            // nullptr: the X server's
    const char* named;               // what the message must name
    Named window = Named::Nothing;
    // A variable of the desktop's session, and its value; nullptr: none.
    const char* sessionVariable = nullptr;
    const char* sessionValue = nullptr;
};

void PrintTo(const BadRequest& c, std::ostream* out) { *out << c.name; }

// Two screens, so that a window can stand on the one the program does not use.
class HackBadRequest : public ::testing::TestWithParam<BadRequest> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
    }

    XvfbServer server{QSize(1024, 768), 24, 2};
    QTemporaryDir folder;
    QString program;
};

TEST_P(HackBadRequest, EndsWithOneLineAndExitCodeTwo)
{
    const BadRequest& c = GetParam();
    std::unique_ptr<HostWindow> host;
    if (c.window == Named::InputOnlyWindow)
        host = std::make_unique<HostWindow>(server.Display(), QRect(0, 0, 300, 200), HostWindow::Class::TakesInputOnly);
    if (c.window == Named::WindowOfTheSecondScreen)
        host = std::make_unique<HostWindow>(server.Display() + QStringLiteral(".1"), QRect(0, 0, 300, 200));
    ASSERT_TRUE(!host || host->IsValid());
    QStringList args = c.args;
    args.replaceInStrings(QStringLiteral("WINDOW"), host ? host->IdText() : QString());
    QProcessEnvironment env = SilentSound();
    if (c.environmentWindow)
        env.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QString::fromLatin1(c.environmentWindow));
    if (c.platform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    if (c.sessionVariable)
        env.insert(QString::fromLatin1(c.sessionVariable), QString::fromLatin1(c.sessionValue));
    const std::vector<unsigned long> before = ViewableTopLevels(server.Display());
    PendralProcess run(program, &server, PendralLaunch{args, {}, env});

    EXPECT_EQ(run.WaitForExit(10000), 2);
    const QString error = QString::fromLocal8Bit(run.Process().readAllStandardError());
    EXPECT_TRUE(error.endsWith(u'\n') && error.count(u'\n') == 1) << "not one line: " << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
    EXPECT_TRUE(run.Process().readAllStandardOutput().isEmpty());
    EXPECT_EQ(ViewableTopLevels(server.Display()), before) << "a window was shown";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pendral"});
}

// 0x1ffffe is an id of the server's own range that it never gave out. On a
// desktop whose session is Wayland's, the X server is its XWayland: the
// session says so by its type, or by a compositor's name alone, as where
// the session manager sets no type. Nothing connects to that name here.
INSTANTIATE_TEST_SUITE_P(
    Cases, HackBadRequest,
    ::testing::Values(BadRequest{"environment_junk", {"--root"}, "junk", nullptr, "\"junk\""},
                      BadRequest{"window_id_without_value", {"nosound", "--window-id"}, nullptr, nullptr,
                                 "--window-id"},
                      BadRequest{"window_id_of_no_window", {"-window-id", "0x1ffffe"}, nullptr, nullptr,
                                 "\"0x1ffffe\""},
                      BadRequest{"environment_of_no_window", {"--root"}, "2097150", nullptr, "\"2097150\""},
                      BadRequest{"not_on_x11", {"--root"}, nullptr, "offscreen", "X11"},
                      BadRequest{"input_only_window", {"--window-id", "WINDOW"}, nullptr, nullptr, "InputOnly",
                                 Named::InputOnlyWindow},
                      BadRequest{"window_of_another_screen", {"--window-id", "WINDOW"}, nullptr, nullptr,
                                 "another X screen", Named::WindowOfTheSecondScreen},
                      BadRequest{"root_in_a_wayland_session", {"--root"}, nullptr, nullptr, "XWayland",
                                 Named::Nothing, "XDG_SESSION_TYPE", "wayland"},
                      BadRequest{"root_beside_a_compositor", {"--root"}, nullptr, nullptr, "XWayland",
                                 Named::Nothing, "WAYLAND_DISPLAY", "pendral-test-no-compositor"}),
    [](const ::testing::TestParamInfo<BadRequest>& info) { return std::string(info.param.name); });

} // namespace
