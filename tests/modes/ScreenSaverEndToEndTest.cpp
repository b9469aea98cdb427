#include "ClockHands.h"
#include "DesktopQueries.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "WaveBackend.h"
#include "Xvfb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

// The real program on an X server of its own: as the desktop's screen saver
// ("/S"), and full screen at the desktop's depth. With no window manager the
// keyboard goes to the focused window; the program focuses its own window
// when it runs full screen.
namespace {

// Where the pointer stands when the program starts, and so the position it
// takes as its start. In full screen the drawing control begins at the
// screen's corner, so the control's and the screen's coordinates agree.
const QPoint kStart(200, 300);
// Time for the window to take the focus and draw its first frame before
// input comes, and the time a run must survive input that does not end it.
constexpr int kSettleMs = 1500;

QProcessEnvironment SilentSound()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    return env;
}

// Every visible window with the program's title: the main window, and the
// error box if one came up, since it carries the same caption.
QStringList PendralWindows(const XvfbServer& server)
{
    return XdoTool(server, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("^Pendral$")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void MovePointerTo(const XvfbServer& server, QPoint to)
{
    XdoTool(server, {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

void Press(const XvfbServer& server, const QString& key)
{
    XdoTool(server, {QStringLiteral("key"), key});
}

// True when the run is still going after the settle time.
bool KeepsRunning(PendralProcess& run)
{
    run.Process().waitForFinished(kSettleMs);
    return run.Process().state() == QProcess::Running;
}

std::string Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// One X server and one copy of the program per test, so neither the root
// window's property nor the settings file carries over between tests.
class ProgramOnXvfb {
public:
    explicit ProgramOnXvfb(QSize size = {1280, 1024}, int depth = 24)
        : m_server(size, depth)
    {
        if (m_server.IsRunning())
            m_program = CopyPendralInto(m_folder.path());
    }

    bool IsReady() const { return m_server.IsRunning() && !m_program.isEmpty(); }
    const XvfbServer& Server() const { return m_server; }
    QRect Screen() const { return QRect(QPoint(0, 0), m_server.Size()); }

    // Parks the pointer at kStart, starts the program, waits for its window
    // and lets it settle. Window() is empty when no window came.
    std::unique_ptr<PendralProcess> Start(const QStringList& args, const QString& fakeTime = {},
                                          const QProcessEnvironment& sound = SilentSound())
    {
        MovePointerTo(m_server, kStart);
        auto run = std::make_unique<PendralProcess>(m_program, &m_server, PendralLaunch{args, fakeTime, sound});
        m_window = run->WaitForWindow();
        if (!m_window.isEmpty())
            QThread::msleep(kSettleMs);
        return run;
    }

    const QString& Window() const { return m_window; }
    unsigned long WindowId() const { return m_window.toULong(); }

    QByteArray Settings() const
    {
        QFile file(m_folder.filePath(QStringLiteral("pendral.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

private:
    XvfbServer m_server;
    QTemporaryDir m_folder;
    QString m_program;
    QString m_window;
};

class ScreenSaverEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.IsReady()) << "no X server or the program is not built"; }

    const XvfbServer& Server() const { return program.Server(); }

    ProgramOnXvfb program;
};

// ---- The run mode from start to end ----

struct Arguments {
    QStringList args;
};

void PrintTo(const Arguments& arguments, std::ostream* out)
{
    *out << '"' << arguments.args.join(QLatin1Char(' ')).toStdString() << '"';
}

class ScreenSaverStart : public ScreenSaverEndToEnd, public ::testing::WithParamInterface<Arguments> {};

// The clock runs in the run mode as in any other: the hands stand where the
// time puts them on a dial as high as the screen, and it ticks every second.
TEST_P(ScreenSaverStart, CoversTheScreenAsTheDesktopsScreenSaverUntilShift)
{
    ASSERT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "a fresh server already has the flag";

    WaveBackend sound;
    QElapsedTimer running;
    running.start();
    auto run = program.Start(GetParam().args, QStringLiteral("2026-12-16 15:30:30"), sound.Environment());
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";
    const QRect geometry = WindowGeometry(Server(), program.Window());
    EXPECT_EQ(geometry, program.Screen()) << Describe(geometry);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), program.WindowId()) << "the flag does not name the clock's window";
    EXPECT_EQ(PendralWindows(Server()), QStringList{program.Window()}) << "an error box came up";

    const QRect screen = program.Screen();
    const QPoint pivot(screen.width() / 2, screen.height() / 2);
    const QImage shown =
        ScreenWhen(Server(), [&](const QImage& s) { return OrbitingClockDrawnAt(s, pivot, screen.height()); });
    ExpectOrbitingClockShowsHalfPastThree(shown, pivot, screen.height());
    QThread::msleep(4000);

    Press(Server(), QStringLiteral("shift"));
    const qint64 ranMs = running.elapsed();
    EXPECT_EQ(run->WaitForExit(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "the flag stayed after the run";
    EXPECT_EQ(program.Settings(), QByteArray("[geral]\nsom=1\n"));

    // One click per new second from the end of the start-up, which takes
    // under two seconds, to the key press. The first seconds' clicks carry
    // the start-up (the first frame takes the pictures and draws the whole
    // dial), which a slow build under load stretches: their spacing is not
    // the clock's.
    const Recording recording = sound.TakeRecording();
    const std::vector<double> clicks = TimesHeard(recording, Clicks(recording.samples));
    EXPECT_GE(clicks.size(), std::size_t(ranMs / 1000 - 2)) << "in " << ranMs << " ms";
    EXPECT_LE(clicks.size(), std::size_t(ranMs / 1000 + 1)) << "in " << ranMs << " ms";
    ASSERT_GE(clicks.size(), 4u) << "too short a run to hear the clock's seconds";
    for (std::size_t i = 3; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i] - clicks[i - 1], 1.0, 0.15) << "between clicks " << i - 1 << " and " << i;
}

// "/S" in any case; "fullscreen" on top asks for the switch a second time,
// which changes nothing.
INSTANTIATE_TEST_SUITE_P(Arguments, ScreenSaverStart,
                         ::testing::Values(Arguments{{"/S"}}, Arguments{{"/s", "fullscreen"}}));

// ---- Pointer ----

TEST_F(ScreenSaverEndToEnd, MovesWithinFivePixelsKeepItRunning)
{
    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";

    for (const QPoint offset : {QPoint(5, 5), QPoint(-5, -5), QPoint(5, -5), QPoint(-5, 5), QPoint(0, 0)})
        MovePointerTo(Server(), kStart + offset);
    EXPECT_TRUE(KeepsRunning(*run)) << "a move of 5 pixels ended the run";
    EXPECT_EQ(run->Terminate(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "the flag stayed after the run";
}

struct Offset {
    int dx;
    int dy;
};

void PrintTo(const Offset& offset, std::ostream* out)
{
    *out << "move by (" << offset.dx << ", " << offset.dy << ')';
}

class PointerMoveOfSix : public ScreenSaverEndToEnd, public ::testing::WithParamInterface<Offset> {};

TEST_P(PointerMoveOfSix, EndsTheRun)
{
    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";

    MovePointerTo(Server(), kStart + QPoint(GetParam().dx, GetParam().dy));
    EXPECT_EQ(run->WaitForExit(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "the flag stayed after the run";
}

INSTANTIATE_TEST_SUITE_P(EitherAxisEitherWay, PointerMoveOfSix,
                         ::testing::Values(Offset{6, 0}, Offset{-6, 0}, Offset{0, 6}, Offset{0, -6}));

TEST_F(ScreenSaverEndToEnd, ClicksAndTheWheelWithoutMovementKeepItRunning)
{
    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";

    for (const char* button : {"1", "3", "4", "5"})
        XdoTool(Server(), {QStringLiteral("click"), QString::fromLatin1(button)});
    EXPECT_TRUE(KeepsRunning(*run)) << "a click ended the run";
    EXPECT_EQ(run->Terminate(), 0);
}

// ---- Keys ----

class KeyInTheRunMode : public ScreenSaverEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyInTheRunMode, EndsTheRun)
{
    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";

    Press(Server(), QString::fromLatin1(GetParam()));
    EXPECT_EQ(run->WaitForExit(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "the flag stayed after the run";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyInTheRunMode, ::testing::Values("Escape", "a", "ctrl", "alt"));

TEST_F(ScreenSaverEndToEnd, TabKeepsItRunning)
{
    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";

    Press(Server(), QStringLiteral("Tab"));
    EXPECT_TRUE(KeepsRunning(*run)) << "Tab ended the run";
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), program.WindowId());
    EXPECT_EQ(run->Terminate(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "the flag stayed after the run";
}

// ---- "/S" anywhere but first ----

TEST_F(ScreenSaverEndToEnd, SlashSAsTheSecondArgumentIsAnOrdinaryRun)
{
    auto run = program.Start({QStringLiteral("nosound"), QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";
    const QRect geometry = WindowGeometry(Server(), program.Window());
    // 400 wide; 400 high below a menu bar of a few dozen pixels.
    EXPECT_EQ(geometry.width(), 400) << Describe(geometry);
    EXPECT_GT(geometry.height(), 400) << Describe(geometry);
    EXPECT_LT(geometry.height(), 480) << Describe(geometry);
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "an ordinary run set the flag";

    // Keys and moves over the clock that would end the run mode.
    XdoTool(Server(), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), program.Window()});
    MovePointerTo(Server(), geometry.center());
    MovePointerTo(Server(), geometry.center() + QPoint(50, 50));
    Press(Server(), QStringLiteral("shift"));
    Press(Server(), QStringLiteral("a"));
    EXPECT_TRUE(KeepsRunning(*run)) << "input ended an ordinary run";
    EXPECT_EQ(run->Terminate(), 0);
    EXPECT_EQ(program.Settings(), QByteArray("[geral]\nsom=0\n"));
}

// Full screen without the run mode: keys reach the window (Escape shows it)
// and none of them ends the run.
TEST_F(ScreenSaverEndToEnd, FullScreenWithSlashSSecondOnlyLeavesFullScreenOnEscape)
{
    auto run = program.Start({QStringLiteral("fullscreen"), QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";
    ASSERT_EQ(WindowGeometry(Server(), program.Window()), program.Screen());
    EXPECT_EQ(ScreenSaverWindowOnRoot(Server()), std::nullopt) << "an ordinary run set the flag";

    MovePointerTo(Server(), kStart + QPoint(50, 50));
    Press(Server(), QStringLiteral("shift"));
    Press(Server(), QStringLiteral("a"));
    Press(Server(), QStringLiteral("Escape"));
    EXPECT_TRUE(KeepsRunning(*run)) << "input ended an ordinary run";
    const QRect geometry = WindowGeometry(Server(), program.Window());
    EXPECT_EQ(geometry.width(), 400) << "Escape did not bring the window back: " << Describe(geometry);
    EXPECT_EQ(run->Terminate(), 0);
}

// ---- An error box as the run starts ----

bool AnErrorBoxIsUp(const XvfbServer& server)
{
    const QStringList windows = PendralWindows(server);
    return std::any_of(windows.begin(), windows.end(), [&](const QString& window) {
        return WindowGeometry(server, window).width() < 1000;
    });
}

// The screen holds more pixels than a drawing surface may, so the run cannot
// show the clock and the error box comes up as it starts. The session's
// signal answers the box, and the run still ends through its shutdown, which
// clears the flag and stores the setting.
TEST(ScreenSaverStartUpBox, ASignalAnswersItAndTheRunStillClearsTheFlag)
{
    // Just over the limit; at 8 bits the X server's own picture of it stays
    // near 270 MB.
    ProgramOnXvfb program(QSize(16400, 16400), 8);
    ASSERT_TRUE(program.IsReady()) << "no X server or the program is not built";

    auto run = program.Start({QStringLiteral("/S")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";
    ASSERT_TRUE(AnErrorBoxIsUp(program.Server())) << "no error box";
    ASSERT_NE(ScreenSaverWindowOnRoot(program.Server()), std::nullopt) << "the run did not set the flag";

    EXPECT_EQ(run->Terminate(), 0);
    EXPECT_EQ(ScreenSaverWindowOnRoot(program.Server()), std::nullopt) << "the flag stayed after the run";
    EXPECT_EQ(program.Settings(), QByteArray("[geral]\nsom=1\n"));
}

// ---- Full screen at the desktop's depth ----

bool IsLit(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 40;
}

// Distance from the start of a line of pixels to its first lit one; the
// line's length when none is lit.
int DarkRunFrom(const QImage& image, QPoint from, QPoint step)
{
    int run = 0;
    for (QPoint at = from; image.rect().contains(at) && !IsLit(image.pixel(at)); at += step)
        ++run;
    return run;
}

double LitShare(const QImage& image, const QRect& area)
{
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lit += IsLit(image.pixel(x, y));
    return double(lit) / (area.width() * area.height());
}

class FullScreenAtDepth : public ::testing::TestWithParam<int> {};

// The dial is square and fills the screen's height, centred: on a 1024 × 768
// screen it spans columns 128 to 895, and its bezel comes within a few rows
// of the top and bottom edge.
TEST_P(FullScreenAtDepth, DrawsTheDialOverTheScreensHeight)
{
    ProgramOnXvfb program(QSize(1024, 768), GetParam());
    ASSERT_TRUE(program.IsReady()) << "no X server or the program is not built";

    // Not the first argument: each of them counts.
    auto run = program.Start({QStringLiteral("nosound"), QStringLiteral("fullscreen")});
    ASSERT_FALSE(program.Window().isEmpty()) << "no window";
    const QRect geometry = WindowGeometry(program.Server(), program.Window());
    EXPECT_EQ(geometry, program.Screen()) << Describe(geometry);
    EXPECT_EQ(PendralWindows(program.Server()), QStringList{program.Window()}) << "an error box came up";

    const QImage screen = ScreenWhen(program.Server(), [](const QImage& s) { return IsLit(s.pixel(512, 384 - 150)); });
    ASSERT_EQ(screen.size(), QSize(1024, 768));

    const int margin = 768 * 3 / 100;
    EXPECT_LE(DarkRunFrom(screen, {512, 0}, {0, 1}), margin) << "the dial does not reach the top";
    EXPECT_LE(DarkRunFrom(screen, {512, 767}, {0, -1}), margin) << "the dial does not reach the bottom";
    const int left = DarkRunFrom(screen, {0, 384}, {1, 0});
    const int right = DarkRunFrom(screen, {1023, 384}, {-1, 0});
    EXPECT_GE(left, 128) << "the dial is wider than the screen's height";
    EXPECT_LE(left, 128 + margin) << "the dial is narrower than the screen's height";
    EXPECT_GE(right, 128) << "the dial is wider than the screen's height";
    EXPECT_LE(right, 128 + margin) << "the dial is narrower than the screen's height";
    EXPECT_GT(LitShare(screen, QRect(412, 284, 200, 200)), 0.5) << "the dial's face is not drawn";

    EXPECT_EQ(run->Terminate(), 0);
}

// 15 and 30 bits are the deep-colour and the old 15-bit desktops, which run
// full screen at the 16 and 32 bits their pixels take.
INSTANTIATE_TEST_SUITE_P(Depths, FullScreenAtDepth, ::testing::Values(15, 16, 24, 30));

} // namespace
