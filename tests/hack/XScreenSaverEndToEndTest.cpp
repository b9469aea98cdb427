#include "ClockHands.h"
#include "FakeTime.h"
#include "HostProcess.h"
#include "PendralProcess.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The real xscreensaver daemon starts the real program as its hack and ends
// it. The daemon refuses to run hacks as root, so it runs as nobody, in a
// home of its own, on a server open to every local user.
namespace {

// Runs a program as nobody on the test's display; the exit code, or -1.
int RunAsNobody(const XvfbServer& server, const QString& home, const QStringList& command, int timeoutMs = 10000)
{
    QProcess process;
    process.start(QStringLiteral("runuser"),
                  QStringList{"-u", "nobody", "--", "env", "HOME=" + home, "DISPLAY=" + server.Display()} + command);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool GiveToNobody(const QString& path)
{
    const passwd* nobody = getpwnam("nobody");
    return nobody && chown(path.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

struct FileState {
    QByteArray content;
    qint64 inode = 0;
    qint64 modified = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path)
{
    struct stat info {};
    if (stat(path.toLocal8Bit().constData(), &info) != 0)
        return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return FileState{file.readAll(), qint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

class XScreenSaverHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        QProcess xhost;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.Display());
        xhost.setProcessEnvironment(env);
        xhost.start(QStringLiteral("xhost"), {QStringLiteral("+")});
        ASSERT_TRUE(xhost.waitForFinished(10000) && xhost.exitCode() == 0) << "xhost failed";

        // The program's folder is nobody's to write in, so a settings write
        // would succeed if the hack tried one.
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty());
        settings = QDir(folder.path()).filePath(QStringLiteral("pendral.ini"));
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[geral]\nsom=1\n");
        file.close();
        ASSERT_TRUE(GiveToNobody(folder.path()) && GiveToNobody(settings) && GiveToNobody(home.path()));
    }

    void TearDown() override { EndDaemon(); }

    void EndDaemon()
    {
        if (daemon.state() == QProcess::NotRunning)
            return;
        RunAsNobody(server, home.path(), {"xscreensaver-command", "-exit"});
        if (!daemon.waitForFinished(5000)) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }

    void WriteSettings(const QString& hackCommand)
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral(".xscreensaver")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mode:\t\tone\n"
                   "selected:\t0\n"
                   "lock:\t\tFalse\n"
                   "splash:\t\tFalse\n"
                   "fade:\t\tFalse\n"
                   "unfade:\t\tFalse\n"
                   "dpmsEnabled:\tFalse\n"
                   "timeout:\t1:00:00\n");
        file.write("programs:\t" + hackCommand.toLocal8Bit() + "\n");
        file.close();
        ASSERT_TRUE(GiveToNobody(file.fileName()));
    }

    void StartDaemon()
    {
        // No sound server here: the tick goes nowhere, but it is played. The
        // test's own offscreen platform must not reach the hack. Nor has the
        // session a bus, as where xscreensaver starts from a bare X session.
        daemon.start(QStringLiteral("runuser"),
                     {"-u", "nobody", "--", "env", "-u", "QT_QPA_PLATFORM", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u",
                      "XDG_RUNTIME_DIR", "HOME=" + home.path(), "DISPLAY=" + server.Display(), "ALSOFT_DRIVERS=null",
                      "xscreensaver", "-no-splash"});
        ASSERT_TRUE(daemon.waitForStarted());
        const QDeadlineTimer deadline(15000);
        while (RunAsNobody(server, home.path(), {"xscreensaver-command", "-time"}) != 0) {
            ASSERT_FALSE(deadline.hasExpired()) << "the daemon did not come up";
            QThread::msleep(200);
        }
    }

    // The hack the daemon starts when told to activate, if it starts one.
    std::optional<pid_t> ActivateHack()
    {
        if (RunAsNobody(server, home.path(), {"xscreensaver-command", "-activate"}) != 0)
            return std::nullopt;
        const std::optional<pid_t> hack = FindProcessOf(program, 15000);
        // The hack preloads libfaketime itself: killed, it would leave its
        // state in /dev/shm.
        if (hack)
            hackFakeTime.emplace(*hack);
        return hack;
    }

    XvfbServer server{QSize(1024, 768)};
    QTemporaryDir folder;
    QTemporaryDir home;
    QString program;
    QString settings;
    QProcess daemon;
    std::optional<FakeTimeStateOf> hackFakeTime;
};

TEST_F(XScreenSaverHost, ActivateShowsTheClockDeactivateEndsItWithZero)
{
    // Six seconds on from half past three, so that the second hand has left
    // the minute hand by the time the first frame can be read.
    const QString fakeTime = FakeTimeAssignments(QStringLiteral("2026-12-16 15:30:36"), home.path());
    ASSERT_FALSE(fakeTime.isEmpty()) << "libfaketime is not installed";
    WriteSettings(QStringLiteral("env %1 %2 --root").arg(fakeTime, program));
    const FileState settingsBefore = StateOf(settings);
    StartDaemon();

    const std::optional<pid_t> hack = ActivateHack();
    ASSERT_TRUE(hack) << "the daemon did not start the hack";
    ExitWatch watch(*hack);

    // The daemon's window covers the screen; the dial fills its height.
    const QImage screen = ScreenWhen(server, [](const QImage& s) { return OrbitingClockDrawnAt(s, QPoint(512, 384), 768); });
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    ExpectOrbitingClockShowsHalfPastThree(screen, QPoint(512, 384), 768);

    ASSERT_EQ(RunAsNobody(server, home.path(), {"xscreensaver-command", "-deactivate"}), 0);
    EXPECT_EQ(watch.WaitForExitCode(5000), 0);
    EXPECT_EQ(StateOf(settings), settingsBefore) << "the hack wrote the settings file";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"pendral", "pendral.ini"}));
}

// Where no session bus runs, libdbus would autolaunch one for the toolkit
// (dbus-launch and a bus daemon on the display), which outlives the hack
// and the host both.
TEST_F(XScreenSaverHost, ARunWithoutASessionBusLeavesNoProcessBehind)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch")))
        GTEST_SKIP() << "dbus-launch, through which libdbus autolaunches a bus, is not installed "
                        "(scripts/install-deps.sh installs dbus-x11)";
    // At half past three, so that the clock can be told on the screen.
    const QString fakeTime = FakeTimeAssignments(QStringLiteral("2026-12-16 15:30:36"), home.path());
    ASSERT_FALSE(fakeTime.isEmpty()) << "libfaketime is not installed";
    WriteSettings(QStringLiteral("env %1 %2 --root").arg(fakeTime, program));
    StartDaemon();

    const std::optional<pid_t> hack = ActivateHack();
    ASSERT_TRUE(hack) << "the daemon did not start the hack";
    ExitWatch watch(*hack);
    // The toolkit looks for the bus once the clock's window is up.
    const auto clockShown = [](const QImage& s) { return ClockDrawnAt(s, QPoint(512, 384), 768); };
    ASSERT_TRUE(clockShown(ScreenWhen(server, clockShown)));
    ASSERT_EQ(RunAsNobody(server, home.path(), {"xscreensaver-command", "-deactivate"}), 0);
    EXPECT_EQ(watch.WaitForExitCode(5000), 0);
    EndDaemon();

    // What the host and the hack started ends with them, at once or soon.
    QStringList left = ProcessesOnDisplay(server.Display());
    for (const QDeadlineTimer deadline(3000); !left.isEmpty() && !deadline.hasExpired();
         left = ProcessesOnDisplay(server.Display()))
        QThread::msleep(100);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

} // namespace
