/*
 * Checks the sound setting from its path to the stored bytes. SettingsPath names the file in a
 * folder, ReadSoundSetting turns its content into a flag, and WriteSoundSetting stores the flag as
 * "1" or "0". The tests that touch files use a temporary folder for each case, so no case sees
 * another's file. A failed write is expected to surface as EIniFileException.
 */
#include "Files.h"
#include "IniFile.h"
#include "Printers.h"
#include "SettingsLocation.h"
#include "SoundSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SettingsPath, IsPendralIniInTheProgramsFolder)
{
    EXPECT_EQ(SettingsPath("/opt/pendral"), QString("/opt/pendral/pendral.ini"));
    EXPECT_EQ(SettingsPath("/opt/my clock"), QString("/opt/my clock/pendral.ini"));
    // An empty folder is joined as it stands and so names the root folder. A caller that means "no
    // folder" has to deal with that before it asks for this path.
    EXPECT_EQ(SettingsPath(""), QString("/pendral.ini"));
    EXPECT_EQ(SettingsPath("/"), QString("/pendral.ini"));
}

struct StoredCase {
    const char* why;
    std::optional<QByteArray> file;   // nothing: no settings file at all
    bool soundOn;
};

// Only an integer equal to zero turns the sound off; text that is no integer, such as "false",
// falls back to the default, on. $100000000 and 4294967296 are both 2^32, whose low 32 bits are
// all zero: a parser that merely truncated them would read 0 and turn the sound off.
const StoredCase StoredCases[] = {
    {"no file", std::nullopt, true},
    {"empty file", "", true},
    {"no section", "[outra]\nsom=0\n", true},
    {"no key", "[geral]\nvolume=0\n", true},
    {"0", "[geral]\nsom=0\n", false},
    {"1", "[geral]\nsom=1\n", true},
    {"2", "[geral]\nsom=2\n", true},
    {"-1", "[geral]\nsom=-1\n", true},
    {"hexadecimal zero 0x0", "[geral]\nsom=0x0\n", false},
    {"hexadecimal zero 0X0", "[geral]\nsom=0X0\n", false},
    {"hexadecimal zero $0", "[geral]\nsom=$0\n", false},
    {"hexadecimal one", "[geral]\nsom=0x1\n", true},
    {"true", "[geral]\nsom=true\n", true},
    {"false", "[geral]\nsom=false\n", true},
    {"yes", "[geral]\nsom=yes\n", true},
    {"empty value", "[geral]\nsom=\n", true},
    {"blanks around the value", "[geral]\nsom = \t0 \t\n", false},
    {"quoted zero", "[geral]\nsom=\"0\"\n", false},
    {"zero beyond 32 bits", "[geral]\nsom=$100000000\n", true},
    {"decimal beyond 32 bits", "[geral]\nsom=4294967296\n", true},
    {"names in capitals", "[GERAL]\r\nSOM=0\r\n", false},
    {"no line ending at the end", "[geral]\nsom=0", false},
    {"first key wins", "[geral]\nsom=0\nsom=1\n", false},
};

TEST(SoundSetting, ReadsTheStoredSetting)
{
    for (const StoredCase& c : StoredCases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir folder;
        // Without a value no file is written, which is a different case from an empty file, though
        // both give the default.
        if (c.file) {
            ASSERT_TRUE(WriteBytes(SettingsPath(folder.path()), *c.file));
        }
        EXPECT_EQ(ReadSoundSetting(SettingsPath(folder.path())), c.soundOn);
    }
}

TEST(SoundSetting, AMissingFileIsCreatedAtTheWrite)
{
    for (const bool on : {true, false}) {
        QTemporaryDir folder;
        WriteSoundSetting(SettingsPath(folder.path()), on);
        EXPECT_EQ(ReadBytes(SettingsPath(folder.path())), on ? QByteArray("[geral]\nsom=1\n")
                                                             : QByteArray("[geral]\nsom=0\n"));
        // The pass with false is the telling one, since true is also what a failed lookup gives.
        EXPECT_EQ(ReadSoundSetting(SettingsPath(folder.path())), on);
    }
}

// What a run does with the file: read at start, written back at exit with
// the state the run ended in.
TEST(SoundSetting, ARunStoresBackWhatItRead)
{
    struct Run {
        QByteArray before;
        QByteArray after;
    };
    // Values are normalised on the way through: 2 reads as on and returns as 1, 0x0 reads as off
    // and returns as 0. A value already in that form leaves every byte as it was, blanks included.
    const Run runs[] = {
        {"[geral]\nsom=2\n", "[geral]\nsom=1\n"},
        {"[geral]\nsom=-1\n", "[geral]\nsom=1\n"},
        {"[geral]\nsom=false\n", "[geral]\nsom=1\n"},
        {"[geral]\nsom=0x0\n", "[geral]\nsom=0\n"},
        {"; mine\n[outra]\nx=1\n[Geral]\nSom = 0 \n[fim]\n", "; mine\n[outra]\nx=1\n[Geral]\nSom = 0 \n[fim]\n"},
        {"[outra]\r\nx=1\r\n", "[outra]\r\nx=1\r\n[geral]\r\nsom=1\r\n"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.before.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(WriteBytes(SettingsPath(folder.path()), run.before));
        // The read is an argument of the write, so it is finished before the write begins.
        WriteSoundSetting(SettingsPath(folder.path()), ReadSoundSetting(SettingsPath(folder.path())));
        EXPECT_EQ(ReadBytes(SettingsPath(folder.path())), run.after);
    }
}

TEST(SoundSetting, AFailedWriteNamesTheFullPath)
{
    QTemporaryDir folder;
    // An ordinary file stands where the folder should be, so nothing can be created below it.
    // Unlike a permission bit, this also stops root.
    ASSERT_TRUE(WriteBytes(QDir(folder.path()).filePath("plain"), "x"));
    const QString exeDir = QDir(folder.path()).filePath("plain");
    try {
        WriteSoundSetting(SettingsPath(exeDir), false);
        FAIL() << "the write went through";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + exeDir + "/pendral.ini");
    }
}

} // namespace
