#include "Files.h"
#include "IniProfile.h"
#include "PendralProcess.h"
#include "Printers.h"
#include "SettingsLocation.h"
#include "Unprivileged.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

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

// Waits for a visible window named "Pendral" other than except; empty on
// timeout.
QString WaitForOtherWindow(const XvfbServer& server, const QString& except, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList ids = XdoTool(server, {"search", "--onlyvisible", "--name", "^Pendral$"})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            if (id != except)
                return id;
        }
        QThread::msleep(100);
    }
    return {};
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

} // namespace
