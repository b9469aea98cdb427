#include "DesktopQueries.h"
#include "Files.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "Unprivileged.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>

namespace {

// A copy of the program in a folder of its own, with an X server of its own.
struct CopyOnServer {
    XvfbServer server;
    QTemporaryDir folder;
    QString program = CopyPendralInto(folder.path());
    bool IsReady() const { return server.IsRunning() && !program.isEmpty(); }
};

// A copy of the user's own in a folder they may write to, run as the user.
struct UsersCopy : CopyOnServer {
    UsersCopy() { given = GiveToRunner(folder.path()); }
    bool given = false;
    bool IsReady() const { return CopyOnServer::IsReady() && given; }
};

// Whether the runner is really kept out of the folder: root is only when
// the test can give root up.
::testing::AssertionResult Binds(const QString& folder)
{
    const UnprivilegedScope probe;
    if (!probe.Problem().isEmpty())
        return ::testing::AssertionFailure() << "cannot give up root: " << probe.Problem().toStdString();
    if (CanCreateFileIn(folder))
        return ::testing::AssertionFailure() << "the folder is still writable";
    return ::testing::AssertionSuccess();
}

// A close the user asked for in the window (Ctrl+Q) shows the write's error
// in its box and waits for the answer; a signal that comes while it waits
// answers it, and the program ends as it always does, with exit code 0.
TEST(SignalEndToEndTest, TheUsersCloseShowsTheBoxAndASignalAnswersIt)
{
    UsersCopy copy;
    ASSERT_TRUE(copy.IsReady());
    const ScopedPermissions readOnly(copy.folder.path(), ReadOnlyFolder);
    if (const auto binds = Binds(copy.folder.path()); !binds)
        GTEST_SKIP() << binds.message();
    const Command command = Unprivileged(copy.program, {});
    PendralProcess run(command.program, &copy.server, PendralLaunch{command.args, {}, SilentSound()});
    const QString mainWindow = run.WaitForWindow();
    ASSERT_FALSE(mainWindow.isEmpty());

    XdoTool(copy.server, {"key", "--window", mainWindow, "ctrl+q"});
    ASSERT_FALSE(WaitForOtherWindow(copy.server, mainWindow).isEmpty()) << "no error box";
    ASSERT_EQ(run.Process().state(), QProcess::Running) << "the program ended before the box came up";

    kill(static_cast<pid_t>(run.Process().processId()), SIGINT);
    EXPECT_EQ(run.WaitForExit(), 0);
}

// Each way the write at the end can fail, for a run that the session ends.
struct FailingWrite {
    const char* name;
    // Sets it up in root (a folder of the test's own, with the copy's folder
    // in it) before the run; the settings file the error names, empty when
    // it could not be set up.
    QString (*prepare)(const QString& root, const QString& copyFolder, QProcessEnvironment& env);
    bool folderGoesReadOnlyWhileRunning = false;
};

std::ostream& operator<<(std::ostream& out, const FailingWrite& c)
{
    return out << c.name;
}

// A folder the runner may enter and read, never write to.
QString MadeReadOnly(const QString& path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, ReadOnlyFolder) ? path : QString();
}

QString MadeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 ? path : QString();
}

// The copy's own folder, read-only, sends the setting to the user's file.
QString ConfigHomeUnder(const QString& home)
{
    return home.isEmpty() ? home : home + "/pendral/pendral.ini";
}

QString HomeUnder(const QString& home)
{
    return home.isEmpty() ? home : home + "/.config/pendral/pendral.ini";
}

const FailingWrite FailingWrites[] = {
    {"FolderMadeReadOnlyWhileItRuns",
     [](const QString&, const QString& copyFolder, QProcessEnvironment&) { return copyFolder + "/pendral.ini"; },
     true},
    {"ConfigHomeReadOnly",
     [](const QString& root, const QString& copyFolder, QProcessEnvironment& env) {
         env.insert("XDG_CONFIG_HOME", root + "/config");
         return QFile::setPermissions(copyFolder, ReadOnlyFolder) ? ConfigHomeUnder(MadeReadOnly(root + "/config"))
                                                                  : QString();
     }},
    {"ConfigHomeAFile",
     [](const QString& root, const QString& copyFolder, QProcessEnvironment& env) {
         env.insert("XDG_CONFIG_HOME", root + "/config");
         return QFile::setPermissions(copyFolder, ReadOnlyFolder) ? ConfigHomeUnder(MadeFile(root + "/config"))
                                                                  : QString();
     }},
    {"HomeReadOnly",
     [](const QString& root, const QString& copyFolder, QProcessEnvironment& env) {
         env.insert("XDG_CONFIG_HOME", "");
         env.insert("HOME", root + "/home");
         return QFile::setPermissions(copyFolder, ReadOnlyFolder) ? HomeUnder(MadeReadOnly(root + "/home")) : QString();
     }},
    {"HomeAFile",
     [](const QString& root, const QString& copyFolder, QProcessEnvironment& env) {
         env.insert("XDG_CONFIG_HOME", "");
         env.insert("HOME", root + "/home");
         return QFile::setPermissions(copyFolder, ReadOnlyFolder) ? HomeUnder(MadeFile(root + "/home")) : QString();
     }},
    {"ATenMegabyteFile",
     [](const QString&, const QString& copyFolder, QProcessEnvironment&) {
         QFile file(copyFolder + "/pendral.ini");
         const bool made = file.open(QIODevice::WriteOnly) && file.resize(10 * 1024 * 1024);
         return made ? file.fileName() : QString();
     }},
};

class EndingWithAFailingWrite : public ::testing::TestWithParam<FailingWrite> {};

// Told to end by the session (SIGTERM, SIGHUP, SIGINT), a run whose setting
// cannot be written says so in one line on standard error and ends within a
// second of the signal, with exit code 0: no box holds it, and nothing
// stands in the window's place once the window has gone.
TEST_P(EndingWithAFailingWrite, SaysSoInOneLineAndEndsAtOnce)
{
    const FailingWrite& c = GetParam();
    if (const UnprivilegedScope probe; !probe.Problem().isEmpty())
        GTEST_SKIP() << "cannot give up root to make read-only folders bind: " << probe.Problem().toStdString();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        UsersCopy copy;
        QTemporaryDir root;
        // The user's own cache, as every user has: without one, the font
        // library says on standard error that it has nowhere to keep its.
        QTemporaryDir cache;
        ASSERT_TRUE(copy.IsReady() && root.isValid() && GiveToRunner(cache.path()));
        QProcessEnvironment env = SilentSound();
        env.insert("XDG_CACHE_HOME", cache.path());
        const QString settingsFile = c.prepare(root.path(), copy.folder.path(), env);
        ASSERT_FALSE(settingsFile.isEmpty()) << "could not be set up";
        ASSERT_TRUE(QFile::setPermissions(root.path(), ReadOnlyFolder));
        const QStringList before = FolderEntries(copy.folder.path());
        const qint64 sizeBefore = QFileInfo(settingsFile).size();

        const Command command = Unprivileged(copy.program, {"nosound"});
        PendralProcess run(command.program, &copy.server, PendralLaunch{command.args, {}, env});
        ASSERT_FALSE(run.WaitForWindow().isEmpty()) << run.Process().readAllStandardError().toStdString();
        std::optional<ScopedPermissions> readOnly;
        if (c.folderGoesReadOnlyWhileRunning)
            readOnly.emplace(copy.folder.path(), ReadOnlyFolder);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        kill(static_cast<pid_t>(run.Process().processId()), signal);
        EXPECT_EQ(run.WaitForExit(5000), 0);
        EXPECT_LT(sinceSignal.elapsed(), 1000);
        EXPECT_EQ(run.Process().readAllStandardError(),
                  "pendral: Unable to write to " + QFile::encodeName(settingsFile) + ".\n");
        EXPECT_EQ(FolderEntries(copy.folder.path()), before);
        EXPECT_EQ(QFileInfo(settingsFile).size(), sizeBefore);
        QFile::setPermissions(root.path(), OpenFolder);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingWithAFailingWrite, ::testing::ValuesIn(FailingWrites),
                         [](const auto& info) { return std::string(info.param.name); });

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
