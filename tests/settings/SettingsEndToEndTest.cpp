#include "Files.h"
#include "IniProfile.h"
#include "InstalledLayout.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "SettingsLocation.h"
#include "Unprivileged.h"
#include "WaveBackend.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileIdentity {
    ino_t inode = 0;
    timespec modified {};
    uid_t owner = 0;
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
               && modified.tv_nsec == other.modified.tv_nsec && owner == other.owner;
    }
};

FileIdentity IdentityOf(const QString& path)
{
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim, info.st_uid};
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

// The write at exit fails: the error box comes up after the user's own
// close (Ctrl+Q), the program still ends normally once it is dismissed, the
// old file stays, and the next start reads the old value (it stores "0"
// again, where the default would be "1").
TEST_F(SettingsEndToEnd, AFolderItMayNotWriteToShowsTheErrorAndKeepsTheFile)
{
    const QByteArray old = "[geral]\nsom=0\n[outra]\nx=1\n";
    ASSERT_TRUE(WriteBytes(IniPath(), old));
    // The user's own copy: an installed program would start from the file
    // and keep the setting in the user's configuration folder instead.
    ASSERT_TRUE(GiveToRunner(Folder()));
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
        XdoTool(Server(), {"key", "--window", mainWindow, "ctrl+q"});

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

    // Gives the user a settings file of their own, as an earlier run made.
    bool Holds(const QByteArray& settings) const
    {
        return QDir().mkpath(m_folder.filePath(".config/pendral")) && WriteBytes(SettingsFile(), settings)
               && GiveToRunner(m_folder.filePath(".config")) && GiveToRunner(m_folder.filePath(".config/pendral"))
               && GiveToRunner(SettingsFile());
    }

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

// Unticks or ticks "Som" as a user does: "Opções" opened with the pointer
// ("Ficheiro" takes the bar's first 60 pixels), then its last item, "Som",
// chosen with the keys. Returns once the choice is sent.
void ToggleSom(const XvfbServer& server, const QString& window)
{
    XdoTool(server, {"mousemove", "--window", window, "85", "9", "click", "1"});
    const QDeadlineTimer deadline(10000);
    while (XdoTool(server, {"search", "--onlyvisible", "--class", "pendral"}).split('\n', Qt::SkipEmptyParts).size() < 2
           && !deadline.hasExpired())
        QThread::msleep(50);
    XdoTool(server, {"key", "Up"});
    QThread::msleep(100);
    XdoTool(server, {"key", "Return"});
}

// The file as it stands within ms of now; what it last held when it never
// came to hold expected.
QByteArray WithinMs(int ms, const QString& path, const QByteArray& expected)
{
    const QDeadlineTimer deadline(ms);
    QByteArray bytes = ReadBytes(path);
    while (bytes != expected && !deadline.hasExpired()) {
        QThread::msleep(2);
        bytes = ReadBytes(path);
    }
    return bytes;
}

// "Som" toggled: the file says so within 100 ms, and a run killed right
// after (as a lost compositor, a crash or the power would end it) has lost
// nothing. Nothing is written at any other moment: not at the start, not
// with the seconds, only at the toggles.
TEST_F(SettingsEndToEnd, ToggledSomIsStoredAtOnceAndSurvivesAKill)
{
    PendralProcess run(Program(), &Server(), PendralLaunch{{}, {}, SilentSound()});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    QThread::msleep(1200);
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral"}) << "written before any toggle";

    ToggleSom(Server(), window);
    EXPECT_EQ(WithinMs(100, IniPath(), "[geral]\nsom=0\n"), QByteArray("[geral]\nsom=0\n"));
    const FileIdentity stored = IdentityOf(IniPath());
    QThread::msleep(1200);
    EXPECT_EQ(IdentityOf(IniPath()), stored) << "written again without a toggle";

    ToggleSom(Server(), window);
    EXPECT_EQ(WithinMs(100, IniPath(), "[geral]\nsom=1\n"), QByteArray("[geral]\nsom=1\n"));
    run.Process().kill();
    ASSERT_TRUE(run.Process().waitForFinished(10000));
    EXPECT_EQ(ReadBytes(IniPath()), QByteArray("[geral]\nsom=1\n"));
    EXPECT_EQ(FolderEntries(Folder()), (QStringList{"pendral", "pendral.ini"}));
}

// Root runs a user's portable copy: root's setting goes to root's own
// configuration folder and the user's folder is left as it was. A file of
// root's there all the same (mode 644, as a run as root used to leave it)
// does not stop the user: the user's exit replaces it, and it is theirs.
TEST_F(SettingsEndToEnd, RootsRunLeavesTheUsersCopyForTheUserToStore)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root and another user";
    const RunnersHome home;
    ASSERT_TRUE(home.IsReady());
    ASSERT_TRUE(GiveToRunner(Folder()));
    const ScopedPermissions open(Folder(), ReadOnlyFolder | QFileDevice::WriteOwner);

    const QTemporaryDir rootsConfig;
    QProcessEnvironment env = SilentSound();
    env.insert("XDG_CONFIG_HOME", rootsConfig.path());
    {
        PendralProcess run(Program(), &Server(), PendralLaunch{{"nosound"}, {}, env});
        ASSERT_FALSE(run.WaitForWindow().isEmpty());
        ASSERT_EQ(run.Terminate(), 0);
    }
    EXPECT_EQ(ReadBytes(rootsConfig.filePath("pendral/pendral.ini")), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral"});

    ASSERT_TRUE(WriteBytes(IniPath(), "[geral]\nsom=1\n"));
    ASSERT_TRUE(QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(RunOnceAsRunner({"nosound"}, home.Path()), 0);
    EXPECT_EQ(ReadBytes(IniPath()), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(QFileInfo(IniPath()).ownerId(), QFileInfo(Folder()).ownerId());
    EXPECT_EQ(FolderEntries(Folder()), (QStringList{"pendral", "pendral.ini"}));
}

bool IsFifo(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Closes the run as its user would (Ctrl+Q) and expects the write error's
// box: it must come up, and the program ends normally once it is dismissed.
void ExpectErrorBoxAtExit(PendralProcess& run, const XvfbServer& server, const QString& mainWindow)
{
    XdoTool(server, {"key", "--window", mainWindow, "ctrl+q"});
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

// ---- The program installed system-wide ----

// The file's identity on disk: a replace gives it a new inode.
enum class User { Root, Nobody };

const char* NameOf(User user)
{
    return user == User::Root ? "root" : "nobody";
}

// The build installed as a package installs it, under a staging folder (a
// temporary DESTDIR) that root owns and every user may enter, as /usr is.
// Runs as root need root to be the one running the tests.
class InstalledEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can install into folders root owns";
        ASSERT_TRUE(m_server.IsRunning());
        ASSERT_TRUE(m_install.Problem().isEmpty()) << m_install.Problem().toStdString();
        ASSERT_TRUE(QFile::setPermissions(m_install.Root(), ReadOnlyFolder | QFileDevice::WriteOwner));
        ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << Program().toStdString();
    }

    QString BinFolder() const { return m_install.Root() + InstalledBinFolder(); }
    QString Program() const { return BinFolder() + "/pendral"; }
    QString Beside() const { return SettingsPath(BinFolder()); }
    const XvfbServer& Server() const { return m_server; }

    // The installed program started as user, with env added to the test's
    // environment and the variables in unset taken out of it.
    std::unique_ptr<PendralProcess> StartAs(User user, const QStringList& args, const QProcessEnvironment& env,
                                            const QStringList& unset = {"XDG_CONFIG_HOME"}) const
    {
        QStringList envArgs;
        for (const QString& name : unset)
            envArgs << "-u" << name;
        const QStringList withEnv = envArgs + QStringList{Program()} + args;
        const Command command = user == User::Root ? Command{"env", withEnv} : Unprivileged("env", withEnv);
        return std::make_unique<PendralProcess>(command.program, &m_server, PendralLaunch{command.args, {}, env});
    }

    // A whole run as user with home as the home folder, closed as a
    // session would. The exit code, or -2 when no window came; an error box
    // at exit leaves the run to be killed (-1).
    int RunAs(User user, const QString& home, const QStringList& args) const
    {
        QProcessEnvironment env = SilentSound();
        env.insert("HOME", home);
        const auto run = StartAs(user, args, env);
        if (run->WaitForWindow().isEmpty())
            return -2;
        return run->Terminate();
    }

private:
    XvfbServer m_server;
    StagedInstall m_install{PENDRAL_INSTALL_PREFIX};
};

// `cmake --install build --prefix ~/.local`: the program under the user's
// own prefix, with its menu entry, icons and record in the share/ beside
// its bin/, counts as installed there too. Its setting goes to the user's
// configuration folder, never beside it in bin/.
TEST(PerUserInstallEndToEnd, KeepsTheSettingInTheUsersConfigFolder)
{
    const QTemporaryDir home;
    const StagedInstall install(home.path() + "/.local");
    ASSERT_TRUE(install.Problem().isEmpty()) << install.Problem().toStdString();
    const XvfbServer server;
    ASSERT_TRUE(server.IsRunning());
    QProcessEnvironment env = SilentSound();
    env.insert("HOME", install.Root() + home.path());
    env.insert("XDG_CONFIG_HOME", "");
    PendralProcess run(install.Path("bin/pendral"), &server, PendralLaunch{{"nosound"}, {}, env});
    ASSERT_FALSE(run.WaitForWindow().isEmpty());
    ASSERT_EQ(run.Terminate(), 0);
    EXPECT_EQ(ReadBytes(install.Root() + home.path() + "/.config/pendral/pendral.ini"), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(install.Path("bin")), QStringList{"pendral"});
}

// Root runs the installed program once: its setting goes to root's own
// configuration folder, not beside the program, where every user would
// find it. A user whose own file says som=1 then keeps it, and the exit
// brings up no box (a box would hold the run past its SIGTERM).
TEST_F(InstalledEndToEnd, ARunAsRootTakesOverNoUsersSetting)
{
    const QTemporaryDir rootsHome;
    const RunnersHome usersHome;
    ASSERT_TRUE(usersHome.IsReady() && usersHome.Holds("[geral]\nsom=1\n"));

    ASSERT_EQ(RunAs(User::Root, rootsHome.path(), {"nosound"}), 0);
    EXPECT_EQ(ReadBytes(rootsHome.filePath(".config/pendral/pendral.ini")), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(BinFolder()), QStringList{"pendral"});

    EXPECT_EQ(RunAs(User::Nobody, usersHome.Path(), {}), 0);
    EXPECT_EQ(ReadBytes(usersHome.SettingsFile()), QByteArray("[geral]\nsom=1\n"));
    EXPECT_EQ(FolderEntries(BinFolder()), QStringList{"pendral"});
}

// A pendral.ini that root put beside the installed program is where a user
// with no file of their own starts: it says som=0, so the user's first exit
// stores "0" where the default would store "1". It is never written, not
// even by root, who could.
TEST_F(InstalledEndToEnd, APendralIniBesideTheProgramIsTheStartingValueAndStaysAsItIs)
{
    const QByteArray preset = "; posto pelo administrador\n[geral]\nsom=0\n";
    ASSERT_TRUE(WriteBytes(Beside(), preset));
    const FileIdentity before = IdentityOf(Beside());
    for (const User user : {User::Nobody, User::Root}) {
        SCOPED_TRACE(NameOf(user));
        const RunnersHome home;   // nobody's, and root may use it too
        ASSERT_TRUE(home.IsReady());
        EXPECT_EQ(RunAs(user, home.Path(), {}), 0);
        EXPECT_EQ(ReadBytes(home.SettingsFile()), QByteArray("[geral]\nsom=0\n"));
        EXPECT_EQ(ReadBytes(Beside()), preset);
        EXPECT_TRUE(IdentityOf(Beside()) == before) << "the file beside the program was replaced";
    }
}

// The hack of a screen-saver host reads the setting where the window does:
// a root-made pendral.ini beside the installed program says som=0 and keeps
// it silent while the user has no file of their own; the user's own som=1
// makes it tick. It writes neither file.
TEST_F(InstalledEndToEnd, TheHackReadsTheSettingWhereTheWindowDoes)
{
    ASSERT_TRUE(WriteBytes(Beside(), "[geral]\nsom=0\n"));
    const FileIdentity before = IdentityOf(Beside());
    const QTemporaryDir home;
    const QString ownFile = home.filePath(".config/pendral/pendral.ini");
    for (const bool ownFileSaysOn : {false, true}) {
        SCOPED_TRACE(ownFileSaysOn ? "the user's own file says som=1" : "only the file beside the program");
        if (ownFileSaysOn) {
            ASSERT_TRUE(QDir().mkpath(home.filePath(".config/pendral")) && WriteBytes(ownFile, "[geral]\nsom=1\n"));
        }
        WaveBackend backend;
        QProcessEnvironment env = backend.Environment();
        env.insert("HOME", home.path());
        const auto run = StartAs(User::Root, {"--root"}, env);
        QThread::msleep(2500);
        ASSERT_EQ(run->Process().state(), QProcess::Running) << "the hack did not keep running";
        kill(static_cast<pid_t>(run->Process().processId()), SIGTERM);
        EXPECT_EQ(run->WaitForExit(), 0);

        // A silent hack never opens the device at all.
        const Recording recording = backend.TakeRecording(ownFileSaysOn ? 10000 : 2000);
        if (ownFileSaysOn) {
            EXPECT_FALSE(Clicks(recording.samples).empty()) << "no tick";
        } else {
            EXPECT_TRUE(!recording.opened || LoudestSample(recording.samples) == 0) << "it ticked";
        }
        EXPECT_TRUE(IdentityOf(Beside()) == before) << "the file beside the program was replaced";
        EXPECT_EQ(QFileInfo::exists(ownFile), ownFileSaysOn) << "the hack wrote a file of the user's";
    }
}

// Twenty first runs of one user, ended together: each makes the missing
// configuration folders while the others do, and each must still take a
// folder another made a moment earlier as its own.
TEST_F(InstalledEndToEnd, FirstRunsEndedTogetherAllStoreTheSetting)
{
    constexpr int kRuns = 20;
    const RunnersHome home;
    ASSERT_TRUE(home.IsReady());
    QProcessEnvironment env = SilentSound();
    env.insert("HOME", home.Path());
    std::vector<std::unique_ptr<PendralProcess>> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(StartAs(User::Nobody, {"nosound"}, env));
    const QDeadlineTimer deadline(120000);
    while (XdoTool(Server(), {"search", "--onlyvisible", "--name", "^Pendral$"}).split('\n', Qt::SkipEmptyParts).size()
           < kRuns) {
        ASSERT_FALSE(deadline.hasExpired()) << "not every run showed its window";
        QThread::msleep(200);
    }
    ASSERT_FALSE(QFileInfo::exists(home.Path() + "/.config"));

    for (const auto& run : runs)
        kill(static_cast<pid_t>(run->Process().processId()), SIGTERM);
    for (int i = 0; i < kRuns; ++i)
        EXPECT_EQ(runs[i]->WaitForExit(20000), 0) << "run " << i << " (an error box holds a run past its signal)";
    EXPECT_EQ(ReadBytes(home.SettingsFile()), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(home.Path() + "/.config/pendral"), QStringList{"pendral.ini"});
}

// The password database as nss_wrapper serves it to the program alone: the
// machine's own stays untouched.
QProcessEnvironment PasswordDatabase(const QTemporaryDir& folder, const QString& rootsHome)
{
    QProcessEnvironment env;
    const QString passwd = folder.filePath("passwd"), group = folder.filePath("group");
    if (!WriteBytes(passwd, "root:x:0:0:root:" + QFile::encodeName(rootsHome) + ":/bin/sh\n")
        || !WriteBytes(group, "root:x:0:\n"))
        return env;
    for (const char* library : {"/usr/lib/x86_64-linux-gnu/libnss_wrapper.so", "/usr/lib/aarch64-linux-gnu/libnss_wrapper.so",
                                "/usr/lib/libnss_wrapper.so"}) {
        if (!QFile::exists(library))
            continue;
        env.insert("LD_PRELOAD", library);
        env.insert("NSS_WRAPPER_PASSWD", passwd);
        env.insert("NSS_WRAPPER_GROUP", group);
        // Its deep binding of the C library is refused by the sanitizers'
        // runtime, and nothing here needs it.
        env.insert("NSS_WRAPPER_DISABLE_DEEPBIND", "1");
        break;
    }
    return env;
}

// Started with no HOME (a service, `env -i`), the program takes the home the
// password database gives, never the root folder. Root's is a temporary
// folder here; nobody's is /nonexistent, which is no home at all: then
// nothing is written and one line says so, with no box.
TEST_F(InstalledEndToEnd, WithoutHomeThePasswordDatabasesHomeHoldsTheSetting)
{
    const QString rootsFile = "/.config/pendral/pendral.ini";
    if (QFileInfo::exists(rootsFile))
        GTEST_SKIP() << "a settings file already stands in the root folder";
    QTemporaryDir folder;
    const QString rootsHome = folder.filePath("root");
    ASSERT_TRUE(QDir().mkdir(rootsHome));
    QProcessEnvironment env = PasswordDatabase(folder, rootsHome);
    ASSERT_TRUE(env.contains("LD_PRELOAD")) << "nss_wrapper is not installed";
    env.insert("ALSOFT_DRIVERS", "null");
    const QStringList noHome = {"HOME", "XDG_CONFIG_HOME"};
    const RunnersHome nobodysCache;
    ASSERT_TRUE(nobodysCache.IsReady());
    {
        const auto run = StartAs(User::Root, {"nosound"}, env, noHome);
        ASSERT_FALSE(run->WaitForWindow().isEmpty());
        EXPECT_EQ(run->Terminate(), 0);
        EXPECT_EQ(ReadBytes(rootsHome + "/.config/pendral/pendral.ini"), QByteArray("[geral]\nsom=0\n"));
    }
    {
        // Only the font library's cache goes elsewhere: without it, it
        // fills standard error with complaints of its own.
        QProcessEnvironment cache = SilentSound();
        cache.insert("XDG_CACHE_HOME", nobodysCache.Path());
        const auto run = StartAs(User::Nobody, {"nosound"}, cache, noHome);
        ASSERT_FALSE(run->WaitForWindow().isEmpty());
        EXPECT_EQ(run->Terminate(), 0) << "an error box held the run past its signal";
        EXPECT_EQ(run->Process().readAllStandardError(),
                  QByteArray("pendral: the sound setting is not stored: there is no home folder to keep it in\n"));
    }
    EXPECT_FALSE(QFileInfo::exists(rootsFile));
    EXPECT_EQ(FolderEntries(BinFolder()), QStringList{"pendral"});
}

} // namespace
