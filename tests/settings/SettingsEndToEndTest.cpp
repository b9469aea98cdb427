#include "Files.h"
#include "IniProfile.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "SettingsLocation.h"
#include "Unprivileged.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tick needs a sound device that always opens; nothing here listens.
QProcessEnvironment SilentSound()
{
    QProcessEnvironment env;
    env.insert("ALSOFT_DRIVERS", "null");
    return env;
}

class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        m_program = CopyPendralInto(m_folder.path());
        ASSERT_FALSE(m_program.isEmpty());
    }

    QString Folder() const { return m_folder.path(); }
    QString IniPath() const { return SettingsPath(m_folder.path()); }
    const XvfbServer& Server() const { return m_server; }
    const QString& Program() const { return m_program; }

    // A whole run: start, wait for the window, close it as a desktop
    // session would. The exit code, or -2 when no window came.
    int RunOnce(const QStringList& args)
    {
        PendralProcess run(m_program, &m_server, PendralLaunch{args, {}, SilentSound()});
        if (run.WaitForWindow().isEmpty())
            return -2;
        return run.Terminate();
    }

    // The same as user nobody when the test runs as root, with its home
    // folder in home and no configuration folder of its own chosen.
    int RunOnceAsRunner(const QStringList& args, const QString& home)
    {
        QProcessEnvironment env = SilentSound();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", "");
        const Command command = Unprivileged(m_program, args);
        PendralProcess run(command.program, &m_server, PendralLaunch{command.args, {}, env});
        if (run.WaitForWindow().isEmpty())
            return -2;
        return run.Terminate();
    }

    QByteArray StoredValue() const
    {
        return ReadProfileValue(ReadBytes(IniPath()), "geral", "som").value_or("(none)");
    }

private:
    XvfbServer m_server;
    QTemporaryDir m_folder;
    QString m_program;
};

TEST_F(SettingsEndToEnd, AFirstRunCreatesTheFileWithTheSoundOn)
{
    ASSERT_EQ(RunOnce({}), 0);
    EXPECT_EQ(ReadBytes(IniPath()), QByteArray("[geral]\nsom=1\n"));
}

// "nosound" overrides the stored setting for its run, and since the exit
// stores the state the run ended in, the next plain start begins silent and
// stores "0" again.
TEST_F(SettingsEndToEnd, NosoundIsKeptByTheNextPlainStart)
{
    const QByteArray on = "; rel\xf3gio\r\n[GERAL]\r\nSom = 1\r\n[outra]\r\nsom=1\r\n";
    const QByteArray off = "; rel\xf3gio\r\n[GERAL]\r\nSom = 0\r\n[outra]\r\nsom=1\r\n";
    ASSERT_TRUE(WriteBytes(IniPath(), on));

    ASSERT_EQ(RunOnce({}), 0);
    EXPECT_EQ(ReadBytes(IniPath()), on);

    ASSERT_EQ(RunOnce({"nosound"}), 0);
    EXPECT_EQ(ReadBytes(IniPath()), off);

    ASSERT_EQ(RunOnce({}), 0);
    EXPECT_EQ(ReadBytes(IniPath()), off);
}

// A stored value the program does not write itself comes back as "1".
TEST_F(SettingsEndToEnd, AnyOtherIntegerIsStoredBackAsOne)
{
    ASSERT_TRUE(WriteBytes(IniPath(), "[geral]\nsom=-1\n"));
    ASSERT_EQ(RunOnce({}), 0);
    EXPECT_EQ(StoredValue(), QByteArray("1"));
}

// The write at exit fails: the error box comes up, the program still ends
// normally once it is dismissed, the old file stays, and the next start
// reads the old value (it stores "0" again, where the default would be "1").
TEST_F(SettingsEndToEnd, AFolderItMayNotWriteToShowsTheErrorAndKeepsTheFile)
{
    const QByteArray old = "[geral]\nsom=0\n[outra]\nx=1\n";
    ASSERT_TRUE(WriteBytes(IniPath(), old));
    {
        const ScopedPermissions readOnly(Folder(), ReadOnlyFolder);
        {
            const UnprivilegedScope probe;
            if (!probe.Problem().isEmpty())
                GTEST_SKIP() << "cannot give up root to make the folder bind: " << probe.Problem().toStdString();
            ASSERT_FALSE(CanCreateFileIn(Folder())) << "the folder is still writable";
        }
        const Command command = Unprivileged(Program(), {});
        PendralProcess run(command.program, &Server(), PendralLaunch{command.args, {}, SilentSound()});
        const QString mainWindow = run.WaitForWindow();
        ASSERT_FALSE(mainWindow.isEmpty());
        kill(static_cast<pid_t>(run.Process().processId()), SIGTERM);

        const QString box = WaitForOtherWindow(Server(), mainWindow);
        ASSERT_FALSE(box.isEmpty()) << "no error box";
        EXPECT_EQ(XdoTool(Server(), {"getwindowname", box}), QString("Pendral"));
        EXPECT_EQ(run.Process().state(), QProcess::Running) << "the program ended before the box was dismissed";
        XdoTool(Server(), {"windowfocus", "--sync", box});
        XdoTool(Server(), {"key", "Return"});
        EXPECT_EQ(run.WaitForExit(), 0);
    }
    EXPECT_EQ(ReadBytes(IniPath()), old);
    EXPECT_EQ(FolderEntries(Folder()), (QStringList{"pendral", "pendral.ini"}));

    ASSERT_EQ(RunOnce({}), 0);
    EXPECT_EQ(ReadBytes(IniPath()), old);
}

// A home folder that user nobody owns, as a real user's would be.
class RunnersHome {
public:
    RunnersHome() { m_given = GiveToRunner(m_folder.path()); }
    bool IsReady() const { return m_folder.isValid() && m_given; }
    QString Path() const { return m_folder.path(); }
    QString SettingsFile() const { return m_folder.filePath(".config/pendral/pendral.ini"); }

private:
    QTemporaryDir m_folder;
    bool m_given = false;
};

// Installed the usual way: the program in a folder its user may not write to
// (root's, 0755, like /usr/bin). The setting goes to the user's own
// configuration folder, made at the first exit, with no error box (the run
// would not end by itself with one up); the next plain start reads it back,
// since it stores "0" again where the default would store "1".
TEST_F(SettingsEndToEnd, AnInstalledCopyKeepsTheSettingInTheUsersConfigFolder)
{
    const RunnersHome home;
    ASSERT_TRUE(home.IsReady());
    const ScopedPermissions installed(Folder(), geteuid() == 0 ? ReadOnlyFolder | QFileDevice::WriteOwner
                                                               : ReadOnlyFolder);
    {
        const UnprivilegedScope probe;
        if (!probe.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the folder bind: " << probe.Problem().toStdString();
        ASSERT_FALSE(CanCreateFileIn(Folder())) << "the folder is still writable";
    }

    ASSERT_EQ(RunOnceAsRunner({"nosound"}, home.Path()), 0);
    EXPECT_EQ(ReadBytes(home.SettingsFile()), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral"});

    ASSERT_EQ(RunOnceAsRunner({}, home.Path()), 0);
    EXPECT_EQ(ReadBytes(home.SettingsFile()), QByteArray("[geral]\nsom=0\n"));
}

// A copy in a folder its user may write to keeps its file beside itself and
// leaves the user's configuration folder alone.
TEST_F(SettingsEndToEnd, APortableCopyKeepsItsFileBesideItself)
{
    const RunnersHome home;
    ASSERT_TRUE(home.IsReady());
    ASSERT_TRUE(GiveToRunner(Folder()));
    const ScopedPermissions open(Folder(), ReadOnlyFolder | QFileDevice::WriteOwner);

    ASSERT_EQ(RunOnceAsRunner({"nosound"}, home.Path()), 0);
    EXPECT_EQ(ReadBytes(IniPath()), QByteArray("[geral]\nsom=0\n"));
    EXPECT_FALSE(QFile::exists(home.Path() + "/.config/pendral"));
}

bool IsFifo(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Closes the run as a session would and expects the write error's box: it
// must come up, and the program ends normally once it is dismissed.
void ExpectErrorBoxAtExit(PendralProcess& run, const XvfbServer& server, const QString& mainWindow)
{
    kill(static_cast<pid_t>(run.Process().processId()), SIGTERM);
    const QString box = WaitForOtherWindow(server, mainWindow);
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    XdoTool(server, {"windowfocus", "--sync", box});
    XdoTool(server, {"key", "Return"});
    EXPECT_EQ(run.WaitForExit(), 0);
}

// A FIFO in place of the settings file, there from the start or planted
// while the clock runs, is never opened to wait for a writer: the window
// comes up with the sound on, the exit reports the write error, and the FIFO
// is still there, untouched.
TEST_F(SettingsEndToEnd, AFifoInPlaceOfTheFileNeitherBlocksTheStartNorTheExit)
{
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "there from the start" : "planted while running");
        QFile::remove(IniPath());
        if (fromTheStart) {
            ASSERT_EQ(mkfifo(QFile::encodeName(IniPath()).constData(), 0644), 0);
        }
        PendralProcess run(Program(), &Server(), PendralLaunch{{}, {}, SilentSound()});
        const QString mainWindow = run.WaitForWindow();
        ASSERT_FALSE(mainWindow.isEmpty()) << "no window";
        if (!fromTheStart) {
            ASSERT_EQ(mkfifo(QFile::encodeName(IniPath()).constData(), 0644), 0);
        }
        ExpectErrorBoxAtExit(run, Server(), mainWindow);
        EXPECT_TRUE(IsFifo(IniPath()));
        EXPECT_EQ(FolderEntries(Folder()), (QStringList{"pendral", "pendral.ini"}));
    }
}

// A copy of the program at the bottom of a chain of folders whose path is
// longer than the system's limit, so the system cannot tell the program
// where its file is. Made and removed step by step, since no call takes the
// whole path.
class TooDeepCopy {
public:
    TooDeepCopy()
    {
        m_ready = MakeChain() && CopyProgram();
    }
    ~TooDeepCopy()
    {
        if (m_fd >= 0)
            close(m_fd);
        QProcess::execute("rm", {"-rf", "--", m_base.path() + "/chain"});
    }
    TooDeepCopy(const TooDeepCopy&) = delete;
    TooDeepCopy& operator=(const TooDeepCopy&) = delete;

    bool IsReady() const { return m_ready; }
    // Starts the copy through a shell that walks down one folder at a time.
    Command Start(const QStringList& args) const
    {
        QString script = "cd -P '" + m_base.path() + "' && cd -P chain";
        for (int i = 0; i < m_depth; ++i)
            script += " && cd -P " + Step();
        script += " && exec ./pendral \"$@\"";
        return {"/bin/sh", QStringList{"-c", script, "sh"} + args};
    }

private:
    static QString Step() { return QString(200, u'd'); }

    bool Descend(const QString& name)
    {
        const QByteArray step = QFile::encodeName(name);
        if (mkdirat(m_fd, step.constData(), 0700) != 0)
            return false;
        const int next = openat(m_fd, step.constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        close(m_fd);
        m_fd = next;
        return m_fd >= 0;
    }

    bool MakeChain()
    {
        m_fd = open(QFile::encodeName(m_base.path()).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        if (m_fd < 0 || !Descend("chain"))
            return false;
        for (qsizetype length = m_base.path().size(); length <= PATH_MAX; length += Step().size() + 1, ++m_depth) {
            if (!Descend(Step()))
                return false;
        }
        return true;
    }

    bool CopyProgram()
    {
        QFile built(BuiltPendralPath());
        if (!built.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = built.readAll();
        const int out = openat(m_fd, "pendral", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        if (out < 0)
            return false;
        const bool written = write(out, bytes.constData(), bytes.size()) == bytes.size();
        return close(out) == 0 && written;
    }

    QTemporaryDir m_base;
    int m_fd = -1;
    int m_depth = 0;
    bool m_ready = false;
};

// With no program folder to go by, the setting is kept in the user's
// configuration folder; never in the root folder, which an empty program
// folder would otherwise name.
TEST_F(SettingsEndToEnd, AProgramFolderTooLongToNameUsesTheUsersConfigFolder)
{
    const QString rootFile = "/pendral.ini";
    if (QFile::exists(rootFile))
        GTEST_SKIP() << "a settings file already stands in the root folder";
    const TooDeepCopy copy;
    ASSERT_TRUE(copy.IsReady());
    QTemporaryDir home;
    QProcessEnvironment env = SilentSound();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", "");

    const Command command = copy.Start({"nosound"});
    PendralProcess run(command.program, &Server(), PendralLaunch{command.args, {}, env});
    ASSERT_FALSE(run.WaitForWindow().isEmpty());
    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_EQ(ReadBytes(home.filePath(".config/pendral/pendral.ini")), QByteArray("[geral]\nsom=0\n"));
    EXPECT_FALSE(QFile::exists(rootFile));
    QFile::remove(rootFile);
}

} // namespace
