#include "Files.h"
#include "IniFile.h"
#include "Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the file would say if it were read: the sound off, so a read that
// went through shows as "0" where a refused one gives the default.
const QByteArray SoundOff = "[geral]\nsom=0\n";
constexpr qint64 MiB = 1024 * 1024;

// What a stat gives: the kind, the device numbers, the size and, for an
// ordinary file, its first bytes.
QString DescribeStat(const QString& path, const struct stat& info)
{
    QString text = QStringLiteral("mode %1 size %2 device %3:%4")
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_size)
                       .arg(major(info.st_rdev))
                       .arg(minor(info.st_rdev));
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral(" starting ") + QString::fromLatin1(file.read(64).toHex());
    }
    return text;
}

// Everything about what stands at a path that a write could change: the
// entry itself and, for a link, its text and what it leads to.
QString Describe(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (lstat(name.constData(), &info) != 0)
        return QStringLiteral("nothing");
    QString text = DescribeStat(path, info);
    if (S_ISLNK(info.st_mode)) {
        char target[4096] = {};
        [[maybe_unused]] const ssize_t length = readlink(name.constData(), target, sizeof target - 1);
        text += QStringLiteral(" -> ") + QFile::decodeName(target) + QStringLiteral(": ");
        text += stat(name.constData(), &info) == 0 ? DescribeStat(path, info) : QStringLiteral("nothing");
    }
    return text;
}

// A folder's whole state: every entry and what it is.
QStringList DescribeFolder(const QString& folder)
{
    QStringList lines;
    for (const QString& name : FolderEntries(folder))
        lines += name + QStringLiteral(": ") + Describe(QDir(folder).filePath(name));
    return lines;
}

// Opens each FIFO in the folder for both ends and closes it again: a read
// blocked in opening one, or waiting for data in it, comes back.
void UnblockFifos(const QString& folder)
{
    for (const QString& name : FolderEntries(folder)) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat info {};
        if (stat(path.constData(), &info) == 0 && S_ISFIFO(info.st_mode)) {
            const int fd = open(path.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    }
}

// Runs the step and fails the test when it is still running after a few
// seconds; a step stuck on a FIFO is then released so the test can go on.
template <typename Result>
Result WithoutBlocking(const QString& folder, const std::function<Result()>& step)
{
    std::future<Result> running = std::async(std::launch::async, step);
    if (running.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        while (running.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            UnblockFifos(folder);
    }
    return running.get();
}

bool MakeDevice(const QString& path, unsigned majorNumber, unsigned minorNumber)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(majorNumber, minorNumber)) == 0;
}

bool MakeFifo(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

bool MakeSocket(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// A settings file that says "sound off", made size bytes long by a hole.
bool MakeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(SoundOff) == SoundOff.size() && file.resize(size);
}

bool Link(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

struct HostileCase {
    const char* why;
    // Puts it in place at path in folder; false when it could not be made.
    std::function<bool(const QString& folder, const QString& path)> make;
    bool needsDevices = false;
};

// What it is, not a dump of its bytes, in the test's description.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.why; }

const HostileCase HostileCases[] = {
    {"a link to the null device",
     [](const QString& folder, const QString& path) {
         return MakeDevice(folder + "/null", 1, 3) && Link(folder + "/null", path);
     },
     true},
    {"a link to the zero device",
     [](const QString& folder, const QString& path) {
         return MakeDevice(folder + "/zero", 1, 5) && Link(folder + "/zero", path);
     },
     true},
    {"a FIFO", [](const QString&, const QString& path) { return MakeFifo(path); }},
    {"a link to a FIFO",
     [](const QString& folder, const QString& path) { return MakeFifo(folder + "/fifo") && Link("fifo", path); }},
    {"a socket", [](const QString&, const QString& path) { return MakeSocket(path); }},
    {"a folder", [](const QString&, const QString& path) { return QDir().mkdir(path); }},
    {"a link to a folder",
     [](const QString& folder, const QString& path) { return QDir().mkdir(folder + "/dir") && Link("dir", path); }},
    {"a loop of links",
     [](const QString& folder, const QString& path) { return Link("other", path) && Link("pendral.ini", folder + "/other"); }},
    {"a file one byte over the limit",
     [](const QString&, const QString& path) { return MakeSparseFile(path, MiB + 1); }},
    {"a link to a file over the limit",
     [](const QString& folder, const QString& path) {
         return MakeSparseFile(folder + "/big", 64 * MiB) && Link("big", path);
     }},
};

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    QString Folder() const { return m_folder.path(); }
    QString IniPath() const { return QDir(m_folder.path()).filePath("pendral.ini"); }

private:
    QTemporaryDir m_folder;
};

// Neither read (the default stands) nor replaced (the write fails with the
// usual message), and everything in the folder stays exactly as it was:
// links, devices, FIFOs, sizes and contents, with no leftovers.
TEST_P(HostileFileTest, IsNeitherReadNorReplaced)
{
    const HostileCase& c = GetParam();
    if (c.needsDevices && geteuid() != 0)
        GTEST_SKIP() << "making device nodes takes root";
    ASSERT_TRUE(c.make(Folder(), IniPath()));
    const QStringList before = DescribeFolder(Folder());

    const QString read = WithoutBlocking<QString>(Folder(), [&] {
        return TIniFile(IniPath()).ReadString("geral", "som", "default");
    });
    EXPECT_EQ(read, QString("default"));

    const std::optional<QString> failure = WithoutBlocking<std::optional<QString>>(Folder(), [&] {
        try {
            TIniFile(IniPath()).WriteString("geral", "som", "1");
        } catch (const EIniFileException& error) {
            return std::optional<QString>(error.Message());
        }
        return std::optional<QString>();
    });
    EXPECT_EQ(failure, "Unable to write to " + IniPath());
    EXPECT_EQ(DescribeFolder(Folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFileTest, ::testing::ValuesIn(HostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.why))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

class RegularSettingsFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

private:
    QTemporaryDir m_folder;
};

// The limit itself is still a file to read and to write back.
TEST_F(RegularSettingsFileTest, AFileOfExactlyTheLimitIsReadAndWritten)
{
    ASSERT_TRUE(MakeSparseFile(PathOf("pendral.ini"), MiB));
    TIniFile ini(PathOf("pendral.ini"));
    EXPECT_EQ(ini.ReadString("geral", "som", "default"), QString("0"));
    ini.WriteString("geral", "som", "1");
    const QByteArray after = ReadBytes(PathOf("pendral.ini"));
    EXPECT_EQ(after.size(), MiB);
    EXPECT_TRUE(after.startsWith("[geral]\nsom=1\n"));
}

// Settings kept in a linked dotfile: reached through a chain of relative
// links, read from the file at the end, and that file replaced while both
// links stay as they were.
TEST_F(RegularSettingsFileTest, AChainOfLinksLeadsToTheFileItReadsAndReplaces)
{
    ASSERT_TRUE(QDir().mkpath(PathOf("dotfiles/clock")));
    ASSERT_TRUE(WriteBytes(PathOf("dotfiles/clock/pendral.ini"), SoundOff));
    ASSERT_TRUE(Link("clock/pendral.ini", PathOf("dotfiles/current")));
    ASSERT_TRUE(Link("dotfiles/current", PathOf("pendral.ini")));

    TIniFile ini(PathOf("pendral.ini"));
    EXPECT_EQ(ini.ReadString("geral", "som", "default"), QString("0"));
    ini.WriteString("geral", "som", "1");
    EXPECT_EQ(ReadBytes(PathOf("dotfiles/clock/pendral.ini")), QByteArray("[geral]\nsom=1\n"));
    EXPECT_EQ(QFile::symLinkTarget(PathOf("pendral.ini")), PathOf("dotfiles/current"));
    EXPECT_EQ(QFile::symLinkTarget(PathOf("dotfiles/current")), PathOf("dotfiles/clock/pendral.ini"));
    EXPECT_EQ(FolderEntries(PathOf("dotfiles/clock")), QStringList{"pendral.ini"});
}

// A link is followed to replace a file, never to make one wherever it
// points: a link that leads to nothing fails the write and stays as it was.
TEST_F(RegularSettingsFileTest, ALinkThatLeadsToNothingIsNotFollowedToMakeAFile)
{
    ASSERT_TRUE(QDir().mkpath(PathOf("dotfiles")));
    ASSERT_TRUE(Link("dotfiles/pendral.ini", PathOf("pendral.ini")));
    TIniFile ini(PathOf("pendral.ini"));
    EXPECT_EQ(ini.ReadString("geral", "som", "default"), QString("default"));
    EXPECT_THROW(ini.WriteString("geral", "som", "0"), EIniFileException);
    EXPECT_EQ(QFile::symLinkTarget(PathOf("pendral.ini")), PathOf("dotfiles/pendral.ini"));
    EXPECT_TRUE(FolderEntries(PathOf("dotfiles")).isEmpty());
}

} // namespace
