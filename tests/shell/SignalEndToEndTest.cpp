#include "DesktopQueries.h"
#include "PendralProcess.h"
#include "Unprivileged.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>

namespace {

QProcessEnvironment SilentSound()
{
    QProcessEnvironment env;
    env.insert("ALSOFT_DRIVERS", "null");
    return env;
}

// A copy of the program in a folder of its own, with an X server of its own.
struct CopyOnServer {
    XvfbServer server;
    QTemporaryDir folder;
    QString program = CopyPendralInto(folder.path());
    bool IsReady() const { return server.IsRunning() && !program.isEmpty(); }
};

// A session logout sends SIGTERM; the settings cannot be written beside the
// program, so the error box comes up after the window has gone. When the
// session goes on to end the program (Ctrl+C in a terminal here), the box is
// answered and the program ends as it always does, with exit code 0.
TEST(SignalEndToEndTest, ASignalAnswersTheErrorBoxAtExit)
{
    CopyOnServer copy;
    ASSERT_TRUE(copy.IsReady());
    // The user's own copy in a folder they made read-only: an installed
    // program would keep the setting in their configuration folder instead.
    ASSERT_TRUE(GiveToRunner(copy.folder.path()));
    const ScopedPermissions readOnly(copy.folder.path(), ReadOnlyFolder);
    {
        const UnprivilegedScope probe;
        if (!probe.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the folder bind: " << probe.Problem().toStdString();
        ASSERT_FALSE(CanCreateFileIn(copy.folder.path())) << "the folder is still writable";
    }
    const Command command = Unprivileged(copy.program, {});
    PendralProcess run(command.program, &copy.server, PendralLaunch{command.args, {}, SilentSound()});
    const QString mainWindow = run.WaitForWindow();
    ASSERT_FALSE(mainWindow.isEmpty());
    const pid_t pid = static_cast<pid_t>(run.Process().processId());

    kill(pid, SIGTERM);
    ASSERT_FALSE(WaitForOtherWindow(copy.server, mainWindow).isEmpty()) << "no error box";
    ASSERT_EQ(run.Process().state(), QProcess::Running) << "the program ended before the box came up";

    kill(pid, SIGINT);
    EXPECT_EQ(run.WaitForExit(), 0);
}

// How the session takes a run away.
enum class Ending {
    HangUp,          // SIGHUP: the terminal or the session went
    ServerGone,      // the X server ended under the clock
    ConnectionCut,   // the X server cut the clock's connection and goes on
};

struct EndingCase {
    const char* name;
    QStringList args;   // with "nosound" each, so that a stored "0" shows the write
    Ending ending;
    int exitCode;
    bool saysSo;        // one line on standard error
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c)
{
    return out << c.name;
}

const EndingCase EndingCases[] = {
    {"HangUpInTheWindow", {"nosound"}, Ending::HangUp, 0, false},
    {"HangUpInTheScreenSaverRun", {"/S", "nosound"}, Ending::HangUp, 0, false},
    {"ServerGoneUnderTheWindow", {"nosound"}, Ending::ServerGone, 1, true},
    {"ServerGoneUnderTheScreenSaverRun", {"/S", "nosound"}, Ending::ServerGone, 1, true},
    {"ConnectionCutOffTheScreenSaverRun", {"/S", "nosound"}, Ending::ConnectionCut, 1, true},
};

// Cuts the connection of the client that made the window, as xkill does.
void XKill(const XvfbServer& server, const QString& window)
{
    QProcess xkill;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.Display());
    xkill.setProcessEnvironment(env);
    xkill.start("xkill", {"-id", window});
    ASSERT_TRUE(xkill.waitForFinished(10000) && xkill.exitCode() == 0) << "xkill failed";
}

void End(const EndingCase& c, XvfbServer& server, PendralProcess& run, const QString& window)
{
    switch (c.ending) {
    case Ending::HangUp:
        kill(static_cast<pid_t>(run.Process().processId()), SIGHUP);
        break;
    case Ending::ServerGone:
        server.Stop();
        break;
    case Ending::ConnectionCut:
        XKill(server, window);
        break;
    }
}

class RunEndedBySession : public ::testing::TestWithParam<EndingCase> {};

// Whatever ends the run, the setting it ended with is stored, and a
// screen-saver run takes its flag down wherever a server is left to hold
// it. A display that went away is a failure, and says so in one line.
TEST_P(RunEndedBySession, StoresTheSettingAndClearsTheFlag)
{
    const EndingCase& c = GetParam();
    CopyOnServer copy;
    ASSERT_TRUE(copy.IsReady());
    PendralProcess run(copy.program, &copy.server, PendralLaunch{c.args, {}, SilentSound()});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const bool screenSaver = c.args.contains("/S");
    if (screenSaver) {
        ASSERT_NE(ScreenSaverWindowOnRoot(copy.server), std::nullopt) << "the run did not set the flag";
    }

    End(c, copy.server, run, window);
    EXPECT_EQ(run.WaitForExit(), c.exitCode);
    QFile settings(copy.folder.filePath("pendral.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the setting was not stored";
    EXPECT_EQ(settings.readAll(), QByteArray("[geral]\nsom=0\n"));
    const QByteArray said = run.Process().readAllStandardError();
    EXPECT_EQ(said, c.saysSo ? QByteArray("pendral: the connection to the display was lost\n") : QByteArray());
    if (screenSaver && copy.server.IsRunning()) {
        EXPECT_EQ(ScreenSaverWindowOnRoot(copy.server), std::nullopt) << "the flag stayed after the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, RunEndedBySession, ::testing::ValuesIn(EndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Started as nohup starts a program, told to outlive its terminal: the
// hang-up leaves it running, and the session's SIGTERM still ends it.
TEST(SignalEndToEndTest, AHangUpIgnoredFromTheStartStaysIgnored)
{
    CopyOnServer copy;
    ASSERT_TRUE(copy.IsReady());
    PendralProcess run("/bin/sh", &copy.server,
                       PendralLaunch{{"-c", "trap '' HUP && exec \"$0\" nosound", copy.program}, {}, SilentSound()});
    ASSERT_FALSE(run.WaitForWindow().isEmpty());

    kill(static_cast<pid_t>(run.Process().processId()), SIGHUP);
    EXPECT_FALSE(run.Process().waitForFinished(1500)) << "the hang-up ended the run";
    EXPECT_EQ(run.Terminate(), 0);
}

} // namespace
