#include "Files.h"
#include "IniFile.h"
#include "Printers.h"
#include "SettingsLocation.h"
#include "SoundSetting.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// Sets an environment variable (or unsets it, for nothing) for the object's
// lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char* m_name;
    std::optional<QByteArray> m_old;
};

TEST(UserSettingsPath, FollowsXdgConfigHomeElseTheHomeFolder)
{
    struct Case {
        std::optional<QByteArray> configHome;
        QString expected;
    };
    const Case cases[] = {
        {"/srv/cfg", "/srv/cfg/pendral/pendral.ini"},
        {"/srv/cfg/", "/srv/cfg/pendral/pendral.ini"},
        {std::nullopt, "/home/ana/.config/pendral/pendral.ini"},
        {"", "/home/ana/.config/pendral/pendral.ini"},
        // A relative value is not a valid base directory.
        {"cfg", "/home/ana/.config/pendral/pendral.ini"},
    };
    const ScopedVariable home("HOME", "/home/ana");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome.value_or("(unset)").toStdString());
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(UserSettingsPath(), c.expected);
    }
}

// The home the password database gives the current user, as the system's
// tools read it.
QString PasswordDatabaseHome()
{
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

// A start without HOME (a service, `env -i`) takes the home the password
// database gives; never the root folder, where the toolkit would go.
TEST(UserSettingsPath, WithoutHomeTakesThePasswordDatabasesHome)
{
    const QString home = PasswordDatabaseHome();
    if (home.isEmpty() || home == "/" || !QFileInfo(home).isDir())
        GTEST_SKIP() << "the password database gives this user no home folder";
    const ScopedVariable configHome("XDG_CONFIG_HOME", std::nullopt);
    for (const std::optional<QByteArray>& unusable : {std::optional<QByteArray>(), std::optional<QByteArray>(""),
                                                      std::optional<QByteArray>("relative")}) {
        SCOPED_TRACE(unusable.value_or("(unset)").toStdString());
        const ScopedVariable noHome("HOME", unusable);
        EXPECT_EQ(UserSettingsPath(), QDir::cleanPath(home) + "/.config/pendral/pendral.ini");
        const ScopedVariable configHomeSet("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(UserSettingsPath(), "/srv/cfg/pendral/pendral.ini");
    }
}

// User nobody's entry names /nonexistent, the convention for an account
// with no home: then there is no user's file at all.
TEST(UserSettingsPath, NoHomeAnywhereGivesNoFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "runs as nobody, which only root can become";
    const ScopedVariable configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedVariable noHome("HOME", std::nullopt);
    const UnprivilegedScope nobody;
    ASSERT_TRUE(nobody.Problem().isEmpty()) << "cannot give up root: " << nobody.Problem().toStdString();
    if (QFileInfo(PasswordDatabaseHome()).isDir())
        GTEST_SKIP() << "nobody has a home folder here";
    EXPECT_EQ(UserSettingsPath(), QString());
}

// Folders of installed software, by their names alone (none of these is
// made here, so no owner decides).
TEST(IsInstalledFolder, KnowsTheFoldersOfInstalledSoftware)
{
    struct Case {
        QString folder;
        bool installed;
    };
    const QString stage = "/tmp/nowhere-staged";
    const Case cases[] = {
        {InstalledBinFolder(), true},
        {stage + InstalledBinFolder(), true},   // a DESTDIR before packing
        {"/usr/bin", true},
        {"/usr/local/bin", true},
        {"/bin", true},
        {"/usr/games", true},
        {"/opt/pendral-nowhere/bin", true},
        {"/usr/lib/pendral-nowhere", true},
        {"/usr/libexec/xscreensaver-nowhere", true},
        {"/snap/pendral-nowhere/1/bin", true},
        {"/usr/bin/", true},
        {stage + InstalledBinFolder() + "x", false},
        {stage + InstalledBinFolder() + "/deeper", false},
        {"/usr/src/pendral-nowhere/build-test/shell", false},
        {"/home/ana-nowhere/pendral", false},
        {"/optical-nowhere/bin", false},
        {"/usr/binaries-nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(IsInstalledFolder(c.folder), c.installed);
    }
}

// A bin folder with an install's files in the share/ beside it counts as
// installed wherever it stands; with any of them missing it is a copy.
TEST(IsInstalledFolder, KnowsAnInstallUnderAnyPrefixByWhatItPutBeside)
{
    const QStringList installed = {"share/applications/org.example.Pendral.desktop",
                                   "share/metainfo/org.example.Pendral.metainfo.xml",
                                   "share/icons/hicolor/48x48/apps/pendral.png"};
    for (int left = -1; left < installed.size(); ++left) {
        SCOPED_TRACE(left < 0 ? "everything" : "without " + installed[left].toStdString());
        const QTemporaryDir prefix;
        ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));
        for (int i = 0; i < installed.size(); ++i) {
            if (i == left)
                continue;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(prefix.filePath(installed[i])).absolutePath()));
            ASSERT_TRUE(WriteBytes(prefix.filePath(installed[i]), "x"));
        }
        EXPECT_EQ(IsInstalledFolder(prefix.filePath("bin")), left < 0);
    }
}

// Who owns the program's folder. The tests that need another owner than
// the runner run only as root, whose runner is user nobody.
enum class Owner { Runner, Root };

// What the choice should give: the file beside the program, the user's own
// file, or the user's own file starting from the one beside the program.
enum class Choice { Beside, UserFile, UserFileFromBeside };

struct LocationCase {
    const char* why;
    Owner owner;
    QFileDevice::Permissions permissions;
    std::function<bool(const QString&)> makeBeside;   // null: nothing beside the program
    Choice choice;
};

bool MakeFile(const QString& path)
{
    return WriteBytes(path, "[geral]\nsom=0\n");
}

bool MakeDanglingLink(const QString& path)
{
    return QFile::link("nowhere/pendral.ini", path);
}

bool MakeFolder(const QString& path)
{
    return QDir().mkdir(path);
}

const QFileDevice::Permissions WritableForItsOwner = ReadOnlyFolder | QFileDevice::WriteOwner;

const LocationCase LocationCases[] = {
    {"the user's folder they may write to", Owner::Runner, WritableForItsOwner, nullptr, Choice::Beside},
    {"the user's folder they may not write to", Owner::Runner, ReadOnlyFolder, nullptr, Choice::UserFile},
    // Whatever stands beside a copy of the user's own is its settings file,
    // even in a folder they may not write to: an ordinary file, a link to
    // one made later, or something that is not a file at all (it then fails
    // loudly at the write instead of being left behind unnoticed).
    {"a file in the user's read-only folder", Owner::Runner, ReadOnlyFolder, MakeFile, Choice::Beside},
    {"a link to nothing in the user's read-only folder", Owner::Runner, ReadOnlyFolder, MakeDanglingLink,
     Choice::Beside},
    {"a folder in the user's read-only folder", Owner::Runner, ReadOnlyFolder, MakeFolder, Choice::Beside},
    // Root's folder is an installed program's, whoever may write to it.
    {"root's folder", Owner::Root, WritableForItsOwner, nullptr, Choice::UserFileFromBeside},
    {"root's folder with root's file", Owner::Root, WritableForItsOwner, MakeFile, Choice::UserFileFromBeside},
    {"root's folder open to everyone", Owner::Root, OpenFolder, MakeFile, Choice::UserFileFromBeside},
};

class SettingsLocationForTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders above must let user nobody through.
        ASSERT_TRUE(QFile::setPermissions(m_root.path(), OpenFolder));
    }

    QString PathOf(const QString& name) const { return m_root.filePath(name); }
    QString UserFile() const { return PathOf("config/pendral/pendral.ini"); }

private:
    QTemporaryDir m_root;
    const ScopedVariable m_configHome{"XDG_CONFIG_HOME", QFile::encodeName(PathOf("config"))};
};

TEST_F(SettingsLocationForTest, ChoosesByTheProgramsFolderAndWhoRunsIt)
{
    int count = 0;
    for (const LocationCase& c : LocationCases) {
        SCOPED_TRACE(c.why);
        if (c.owner == Owner::Root && geteuid() != 0)
            continue;   // only root can hand a folder to root
        const QString folder = PathOf(QStringLiteral("bin%1").arg(++count));
        const QString beside = SettingsPath(folder);
        ASSERT_TRUE(QDir().mkdir(folder));
        if (c.makeBeside) {
            ASSERT_TRUE(c.makeBeside(beside));
        }
        if (c.owner == Owner::Runner) {
            ASSERT_TRUE(GiveToRunner(folder));
        }
        const ScopedPermissions permissions(folder, c.permissions);
        const UnprivilegedScope unprivileged;
        ASSERT_TRUE(unprivileged.Problem().isEmpty()) << "cannot give up root: " << unprivileged.Problem().toStdString();

        const SettingsLocation location = SettingsLocationFor(folder);
        EXPECT_EQ(location.File, c.choice == Choice::Beside ? beside : UserFile());
        EXPECT_EQ(location.StartingFile, c.choice == Choice::UserFileFromBeside ? beside : QString());
    }
}

// Root running a copy in a folder another user owns keeps root's own file,
// starting from the one beside the copy, as for an installed program: a
// file root made there would be left in the user's way.
TEST_F(SettingsLocationForTest, RootRunningAnotherUsersCopyKeepsItsOwnFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "runs as root in a folder of user nobody's";
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "the user's file beside the copy" : "nothing beside the copy");
        const QString folder = PathOf(withFile ? "with" : "without");
        ASSERT_TRUE(QDir().mkdir(folder));
        if (withFile) {
            ASSERT_TRUE(MakeFile(SettingsPath(folder)));
        }
        ASSERT_TRUE(GiveToRunner(folder));

        const SettingsLocation location = SettingsLocationFor(folder);
        EXPECT_EQ(location.File, UserFile());
        EXPECT_EQ(location.StartingFile, SettingsPath(folder));
    }
}

// When the system cannot give the program's folder (its path is too long),
// the folder comes as empty text: that is no folder, not the root folder.
TEST_F(SettingsLocationForTest, NoProgramFolderSendsItToTheUsersConfigFolder)
{
    for (const QString& exeDir : {QString(""), QString("bin")}) {
        const SettingsLocation location = SettingsLocationFor(exeDir);
        EXPECT_EQ(location.File, UserFile());
        EXPECT_EQ(location.StartingFile, QString());
    }
}

// The starting file stands in for the user's own only while the user has
// none: anything at the user's path is theirs, even what cannot be read.
TEST_F(SettingsLocationForTest, TheStartingFileIsReadUntilTheUserHasAFileOfTheirOwn)
{
    const QString starting = PathOf("starting.ini");
    struct Case {
        const char* why;
        SettingsLocation location;
        std::function<bool()> makeOwn;   // null: the user has nothing
        QString read;
    };
    const Case cases[] = {
        {"nothing of the user's", {UserFile(), starting}, nullptr, starting},
        {"the user's own file", {UserFile(), starting}, [&] { return MakeFile(UserFile()); }, UserFile()},
        {"a link to nothing of the user's", {UserFile(), starting}, [&] { return MakeDanglingLink(UserFile()); },
         UserFile()},
        {"no starting file", {UserFile(), {}}, nullptr, UserFile()},
        {"no place for the user's file", {{}, starting}, nullptr, starting},
    };
    ASSERT_TRUE(QDir().mkpath(PathOf("config/pendral")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(UserFile());
        if (c.makeOwn) {
            ASSERT_TRUE(c.makeOwn());
        }
        EXPECT_EQ(c.location.FileToRead(), c.read);
    }
}

// The user's folder is made at the first write, for its owner only; the
// read before it finds nothing and gives the default.
TEST_F(SettingsLocationForTest, TheFirstWriteMakesTheUsersConfigFolder)
{
    ASSERT_FALSE(QFileInfo::exists(PathOf("config")));
    EXPECT_TRUE(ReadSoundSetting(UserFile()));
    WriteSoundSetting(UserFile(), false);
    EXPECT_EQ(ReadBytes(UserFile()), QByteArray("[geral]\nsom=0\n"));
    EXPECT_FALSE(ReadSoundSetting(UserFile()));
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner;
    for (const char* folder : {"config", "config/pendral"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(QFile::permissions(PathOf(folder))
                      & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  ownerOnly);
    }
}

// First runs of one user ending together each make the folders the others
// are making at the same moment; every write must still go through.
TEST_F(SettingsLocationForTest, WritesRacingToMakeTheSameFoldersAllGoThrough)
{
    constexpr int kWriters = 16;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString file = PathOf(QStringLiteral("race%1/a/b/c/pendral/pendral.ini").arg(round));
        std::atomic<int> ready = 0, failures = 0;
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.emplace_back([&] {
                for (++ready; ready < kWriters;) {
                }
                try {
                    WriteSoundSetting(file, false);
                } catch (const EIniFileException&) {
                    ++failures;
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(ReadBytes(file), QByteArray("[geral]\nsom=0\n"));
    }
}

TEST_F(SettingsLocationForTest, AConfigFolderThatCannotBeMadeFailsTheWriteWithTheFilesPath)
{
    ASSERT_TRUE(WriteBytes(PathOf("config"), "a file, not a folder"));
    try {
        WriteSoundSetting(UserFile(), true);
        FAIL() << "the write went through";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + UserFile());
    }
    EXPECT_EQ(ReadBytes(PathOf("config")), QByteArray("a file, not a folder"));
}

} // namespace
