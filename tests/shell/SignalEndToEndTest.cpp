#include "PendralProcess.h"
#include "Unprivileged.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A session logout sends SIGTERM; the settings cannot be written beside the
// program, so the error box comes up after the window has gone. When the
// session goes on to end the program (Ctrl+C in a terminal here), the box is
// answered and the program ends as it always does, with exit code 0.
TEST(SignalEndToEndTest, ASignalAnswersTheErrorBoxAtExit)
{
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QTemporaryDir folder;
    const QString program = CopyPendralInto(folder.path());
    ASSERT_FALSE(program.isEmpty());
    const ScopedPermissions readOnly(folder.path(), ReadOnlyFolder);
    {
        const UnprivilegedScope probe;
        if (!probe.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the folder bind: " << probe.Problem().toStdString();
        ASSERT_FALSE(CanCreateFileIn(folder.path())) << "the folder is still writable";
    }
    QProcessEnvironment silent;
    silent.insert("ALSOFT_DRIVERS", "null");
    const Command command = Unprivileged(program, {});
    PendralProcess run(command.program, &server, PendralLaunch{command.args, {}, silent});
    const QString mainWindow = run.WaitForWindow();
    ASSERT_FALSE(mainWindow.isEmpty());
    const pid_t pid = static_cast<pid_t>(run.Process().processId());

    kill(pid, SIGTERM);
    ASSERT_FALSE(WaitForOtherWindow(server, mainWindow).isEmpty()) << "no error box";
    ASSERT_EQ(run.Process().state(), QProcess::Running) << "the program ended before the box came up";

    kill(pid, SIGINT);
    EXPECT_EQ(run.WaitForExit(), 0);
}

} // namespace
