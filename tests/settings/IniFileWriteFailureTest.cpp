#include "ErrorGuard.h"
#include "Files.h"
#include "IniFile.h"
#include "Printers.h"
#include "Unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray OldContent = "; kept\n[geral]\nsom=0\n[outra]\nchave=valor\n";

// The message of the write that fails, or nothing when it did not fail.
std::optional<QString> WriteFailure(const QString& path, const QString& value = "1")
{
    try {
        TIniFile ini(path);
        ini.WriteString("geral", "som", value);
    } catch (const EIniFileException& error) {
        return error.Message();
    }
    return std::nullopt;
}

QString UnableToWrite(const QString& path)
{
    return "Unable to write to " + path;
}

class IniFileWriteFailureTest : public ::testing::Test {
protected:
    QString Folder() const { return m_folder.path(); }
    QString IniPath() const { return QDir(m_folder.path()).filePath("pendral.ini"); }

private:
    QTemporaryDir m_folder;
};

TEST_F(IniFileWriteFailureTest, AReadOnlyFolderKeepsTheOldFile)
{
    ASSERT_TRUE(WriteBytes(IniPath(), OldContent));
    std::optional<QString> failure;
    {
        const ScopedPermissions readOnly(Folder(), ReadOnlyFolder);
        const UnprivilegedScope unprivileged;
        if (!unprivileged.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the folder bind: " << unprivileged.Problem().toStdString();
        ASSERT_FALSE(CanCreateFileIn(Folder())) << "the folder is still writable";
        failure = WriteFailure(IniPath());
    }
    EXPECT_EQ(failure, UnableToWrite(IniPath()));
    EXPECT_EQ(ReadBytes(IniPath()), OldContent);
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral.ini"});
}

TEST_F(IniFileWriteFailureTest, AReadOnlyFolderWithoutAFileCreatesNone)
{
    std::optional<QString> failure;
    {
        const ScopedPermissions readOnly(Folder(), ReadOnlyFolder);
        const UnprivilegedScope unprivileged;
        if (!unprivileged.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the folder bind: " << unprivileged.Problem().toStdString();
        failure = WriteFailure(IniPath());
    }
    EXPECT_EQ(failure, UnableToWrite(IniPath()));
    EXPECT_TRUE(FolderEntries(Folder()).isEmpty());
}

// Writing the file without having read it would lose what it holds, so an
// old file that cannot be read stops the write even in a writable folder.
TEST_F(IniFileWriteFailureTest, AnUnreadableOldFileIsNotOverwritten)
{
    ASSERT_TRUE(WriteBytes(IniPath(), OldContent));
    std::optional<QString> failure;
    {
        const ScopedPermissions open(Folder(), OpenFolder);
        const ScopedPermissions writeOnly(IniPath(), QFileDevice::WriteOwner);
        const UnprivilegedScope unprivileged;
        if (!unprivileged.Problem().isEmpty())
            GTEST_SKIP() << "cannot give up root to make the file unreadable: " << unprivileged.Problem().toStdString();
        ASSERT_TRUE(CanCreateFileIn(Folder()));
        failure = WriteFailure(IniPath());
    }
    EXPECT_EQ(failure, UnableToWrite(IniPath()));
    EXPECT_EQ(ReadBytes(IniPath()), OldContent);
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral.ini"});
}

// A path through a plain file fails for every user, root included.
TEST_F(IniFileWriteFailureTest, APathThroughAFileFailsWithThePath)
{
    ASSERT_TRUE(WriteBytes(QDir(Folder()).filePath("plain"), "x"));
    const QString path = QDir(Folder()).filePath("plain/pendral.ini");
    EXPECT_EQ(WriteFailure(path), UnableToWrite(path));
}

TEST_F(IniFileWriteFailureTest, AFolderInPlaceOfTheFileFails)
{
    ASSERT_TRUE(QDir(Folder()).mkdir("pendral.ini"));
    EXPECT_EQ(WriteFailure(IniPath()), UnableToWrite(IniPath()));
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

// Runs out of room like a full disk would: the kernel refuses to let any
// file of this process, root's included, grow past the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Without this the kernel would end the process instead of failing the write.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool IsSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST_F(IniFileWriteFailureTest, RunningOutOfRoomKeepsTheOldFile)
{
    const QByteArray big = OldContent + "[notas]\n" + QByteArray(64 * 1024, 'n') + "\n";
    ASSERT_TRUE(WriteBytes(IniPath(), big));
    std::optional<QString> failure;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        failure = WriteFailure(IniPath());
    }
    EXPECT_EQ(failure, UnableToWrite(IniPath()));
    EXPECT_EQ(ReadBytes(IniPath()), big);
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"pendral.ini"});
}

// A full file system of its own: a 64 KiB tmpfs on a temporary folder, in
// a mount namespace of this thread's own, so nothing outside the test sees
// it. Only root may make one; Problem() says why not otherwise.
class FullTmpfs {
public:
    FullTmpfs()
    {
        if (!m_folder.isValid()) {
            m_problem = "no temporary folder";
            return;
        }
        // Without the private root the mount would reach the machine's own
        // namespace through a shared one.
        if (unshare(CLONE_NEWNS) != 0)
            Fail("unshare(CLONE_NEWNS)");
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            Fail("making / private");
        else if (mount("pendral-test", Path().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            Fail("mount tmpfs");
        else
            m_mounted = true;
    }
    ~FullTmpfs()
    {
        if (m_mounted)
            umount2(Path().toLocal8Bit().constData(), MNT_DETACH);
    }
    QString Path() const { return m_folder.path(); }
    const std::string& Problem() const { return m_problem; }

    // Fills what room is left with one file, as dd does, so that the next
    // write of any size fails.
    bool FillUp() const
    {
        QFile filler(QDir(Path()).filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        return filler.error() == QFileDevice::ResourceError;
    }

private:
    void Fail(const char* step) { m_problem = std::string(step) + ": " + std::strerror(errno); }

    QTemporaryDir m_folder;
    bool m_mounted = false;
    std::string m_problem;
};

// A disk that is full when the setting is written: the write fails with the
// file's name and the old file stays byte for byte, never emptied.
TEST(IniFileOnAFullDisk, KeepsTheOldFileAndSaysSo)
{
    const FullTmpfs disk;
    if (!disk.Problem().empty())
        GTEST_SKIP() << "no private tmpfs can be made here (it takes root): " << disk.Problem();
    const QString path = QDir(disk.Path()).filePath("pendral.ini");
    ASSERT_TRUE(WriteBytes(path, OldContent));
    ASSERT_TRUE(disk.FillUp()) << "the tmpfs did not fill up";

    EXPECT_EQ(WriteFailure(path), UnableToWrite(path));
    EXPECT_EQ(ReadBytes(path), OldContent);
    EXPECT_EQ(FolderEntries(disk.Path()), (QStringList{"filler", "pendral.ini"}));
}

// The error box the user sees: the message, with the period the box adds.
TEST_F(IniFileWriteFailureTest, TheErrorBoxNamesTheFile)
{
    const QString path = QDir(Folder()).filePath("plain/pendral.ini");
    ASSERT_TRUE(WriteBytes(QDir(Folder()).filePath("plain"), "x"));
    QApplication::setApplicationDisplayName("Pendral");

    QString caption, text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    Guarded([&] {
        TIniFile ini(path);
        ini.WriteString("geral", "som", "0");
    });
    EXPECT_EQ(caption, QString("Pendral"));
    EXPECT_EQ(text, UnableToWrite(path) + ".");
}

} // namespace
