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

#include <functional>
#include <optional>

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

class SettingsFileForTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkdir(ProgramFolder()));
        // The folders above must let user nobody through.
        ASSERT_TRUE(QFile::setPermissions(m_root.path(), OpenFolder));
    }

    QString PathOf(const QString& name) const { return m_root.filePath(name); }
    QString ProgramFolder() const { return PathOf("bin"); }
    QString Beside() const { return ProgramFolder() + "/pendral.ini"; }
    QString UserFile() const { return PathOf("config/pendral/pendral.ini"); }

    // The choice as the current user, or as nobody when the test runs as
    // root, since root may write anywhere.
    QString ChoiceAsUser(QFileDevice::Permissions folderPermissions)
    {
        const ScopedPermissions permissions(ProgramFolder(), folderPermissions);
        const UnprivilegedScope unprivileged;
        if (!unprivileged.Problem().isEmpty())
            return "cannot give up root: " + unprivileged.Problem();
        return SettingsFileFor(ProgramFolder());
    }

private:
    QTemporaryDir m_root;
    const ScopedVariable m_configHome{"XDG_CONFIG_HOME", QFile::encodeName(PathOf("config"))};
};

TEST_F(SettingsFileForTest, AFolderTheUserMayWriteToKeepsTheFileBesideTheProgram)
{
    EXPECT_EQ(ChoiceAsUser(OpenFolder), Beside());
}

TEST_F(SettingsFileForTest, AFolderTheUserMayNotWriteToSendsItToTheUsersConfigFolder)
{
    EXPECT_EQ(ChoiceAsUser(ReadOnlyFolder), UserFile());
}

// Whatever already stands beside the program is the settings file, even in
// a folder the user may not write to: an ordinary file, a link to one made
// later, or something that is not a file at all (it then fails loudly at
// the write instead of being left behind unnoticed).
TEST_F(SettingsFileForTest, AnythingNamedPendralIniBesideTheProgramIsKept)
{
    const std::function<bool(const QString&)> makers[] = {
        [](const QString& path) { return WriteBytes(path, "[geral]\nsom=0\n"); },
        [](const QString& path) { return QFile::link("nowhere/pendral.ini", path); },
        [](const QString& path) { return QDir().mkdir(path); },
    };
    for (const auto& make : makers) {
        ASSERT_TRUE(make(Beside()));
        EXPECT_EQ(ChoiceAsUser(ReadOnlyFolder), Beside());
        ASSERT_TRUE(QFile::remove(Beside()) || QDir().rmdir(Beside()));
    }
}

// When the system cannot give the program's folder (its path is too long),
// the folder comes as empty text: that is no folder, not the root folder.
TEST_F(SettingsFileForTest, NoProgramFolderSendsItToTheUsersConfigFolder)
{
    EXPECT_EQ(SettingsFileFor(""), UserFile());
    EXPECT_EQ(SettingsFileFor("bin"), UserFile());
}

// The user's folder is made at the first write, for its owner only; the
// read before it finds nothing and gives the default.
TEST_F(SettingsFileForTest, TheFirstWriteMakesTheUsersConfigFolder)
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

TEST_F(SettingsFileForTest, AConfigFolderThatCannotBeMadeFailsTheWriteWithTheFilesPath)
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
