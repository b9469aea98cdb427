/*
 * Checks how TIniFile reads values and what its writes leave on disk, using real files in a
 * temporary folder. Most tests lay down exact bytes with WriteBytes, go through TIniFile, and
 * compare the outcome with ReadBytes or FolderEntries, so the checks on written content do not
 * rest on TIniFile's own reading.
 */
#include "Files.h"
#include "IniFile.h"
#include "Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return QDir(m_folder.path()).filePath(name); }
    QString Folder() const { return m_folder.path(); }

private:
    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder,
    // which is removed with its contents afterwards.
    QTemporaryDir m_folder;
};

TEST_F(IniFileTest, ReadsStringsFromTheFile)
{
    // Section and key differ in case from the lookups below, and the value has spaces and quotes
    // around it that must not come back. The lone byte e9 is not valid UTF-8 and must read as
    // U+00E9.
    ASSERT_TRUE(WriteBytes(PathOf("a.ini"), "[Geral]\r\nSom = \"ligado\" \r\nx=\xe9\r\n"));
    const TIniFile ini(PathOf("a.ini"));
    EXPECT_EQ(ini.ReadString("geral", "som", "d"), QString("ligado"));
    EXPECT_EQ(ini.ReadString("geral", "x", "d"), QString(QChar(0xe9)));
    EXPECT_EQ(ini.ReadString("geral", "missing", "d"), QString("d"));
    EXPECT_EQ(ini.ReadString("missing", "som", "d"), QString("d"));
}

TEST_F(IniFileTest, AMissingFileReadsAsDefaults)
{
    const TIniFile ini(PathOf("none.ini"));
    EXPECT_EQ(ini.ReadString("geral", "som", "d"), QString("d"));
    EXPECT_EQ(ini.ReadInteger("geral", "som", 5), 5);
    EXPECT_TRUE(ini.ReadBool("geral", "som", true));
    EXPECT_FALSE(ini.ReadBool("geral", "som", false));
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(PathOf("none.ini")));
}

TEST_F(IniFileTest, ReadIntegerAndReadBoolTakeTheDefaultForNonNumbers)
{
    // The default 9 matches none of the stored values, so a 9 below can only be the default.
    ASSERT_TRUE(WriteBytes(PathOf("a.ini"), "[g]\nzero=0x0\nminus=-1\nword=false\nempty=\n"));
    const TIniFile ini(PathOf("a.ini"));
    EXPECT_EQ(ini.ReadInteger("g", "zero", 9), 0);
    EXPECT_EQ(ini.ReadInteger("g", "minus", 9), -1);
    EXPECT_EQ(ini.ReadInteger("g", "word", 9), 9);
    EXPECT_EQ(ini.ReadInteger("g", "empty", 9), 9);
    EXPECT_FALSE(ini.ReadBool("g", "zero", true));
    // A number other than 0 is true, even a negative one.
    EXPECT_TRUE(ini.ReadBool("g", "minus", false));
    // The text "false" is no number, so it does not mean false: the default decides, which is why
    // both defaults are tried.
    EXPECT_TRUE(ini.ReadBool("g", "word", true));
    EXPECT_FALSE(ini.ReadBool("g", "word", false));
}

TEST_F(IniFileTest, AWriteCreatesAMissingFile)
{
    TIniFile ini(PathOf("new.ini"));
    ini.WriteString("geral", "som", "0");
    EXPECT_EQ(ReadBytes(PathOf("new.ini")), QByteArray("[geral]\nsom=0\n"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"new.ini"});
}

TEST_F(IniFileTest, AWriteKeepsEveryOtherByte)
{
    // The same key in an earlier section, the byte order mark, the blanks around the value, the
    // line without an equals sign and the missing final newline must all survive; only the 1 under
    // [GERAL] becomes 0.
    const QByteArray before = "\xef\xbb\xbf; Pendral\r\n\r\n[outra]\r\nsom=7\r\n[GERAL]\r\n"
                              "  SOM\t= 1 \r\n; fim\r\nlinha sem igual\r\n[b]\r\nk=\"v\"";
    const QByteArray after = "\xef\xbb\xbf; Pendral\r\n\r\n[outra]\r\nsom=7\r\n[GERAL]\r\n"
                             "  SOM\t= 0 \r\n; fim\r\nlinha sem igual\r\n[b]\r\nk=\"v\"";
    ASSERT_TRUE(WriteBytes(PathOf("a.ini"), before));
    TIniFile ini(PathOf("a.ini"));
    ini.WriteString("geral", "som", "0");
    EXPECT_EQ(ReadBytes(PathOf("a.ini")), after);
}

// Other 8-bit text passes through unchanged, whatever its encoding. Since
// the encoding is not known, only ASCII letters match without regard to case.
TEST_F(IniFileTest, AWriteCarriesEightBitText)
{
    TIniFile ini(PathOf("a.ini"));
    ini.WriteString(QString("se\u00e7\u00e3o"), "chave", QString("\u00e9\u00ff"));
    EXPECT_EQ(ReadBytes(PathOf("a.ini")), QByteArray("[se\xe7\xe3o]\nchave=\xe9\xff\n"));
    EXPECT_EQ(ini.ReadString(QString("SE\u00e7\u00e3O"), "CHAVE", "d"), QString("\u00e9\u00ff"));
    // U+00C7 is the capital of U+00E7, yet the two do not match here, so the section is not found.
    EXPECT_EQ(ini.ReadString(QString("SE\u00c7\u00c3O"), "CHAVE", "d"), QString("d"));
}

// The new file takes the old one's place by a rename: it must not come with
// the default permissions of a new file.
TEST_F(IniFileTest, AWriteKeepsTheFilePermissions)
{
    // Qt adds what the current user may do; only the file's own bits count.
    const QFileDevice::Permissions CurrentUserFlags = QFileDevice::ReadUser | QFileDevice::WriteUser
                                                      | QFileDevice::ExeUser;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The two sets are 0600 and 0664. With the common umask of 022 a new file would get 0644,
    // which equals neither, so lost permissions would show.
    const QFileDevice::Permissions shared = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteGroup;
    for (const QFileDevice::Permissions permissions : {ownerOnly, shared}) {
        ASSERT_TRUE(WriteBytes(PathOf("a.ini"), "[geral]\nsom=1\n"));
        // Needed in each round: rewriting an existing file keeps the permissions the round before
        // gave it.
        ASSERT_TRUE(QFile::setPermissions(PathOf("a.ini"), permissions));
        TIniFile ini(PathOf("a.ini"));
        ini.WriteString("geral", "som", "0");
        EXPECT_EQ(ReadBytes(PathOf("a.ini")), QByteArray("[geral]\nsom=0\n"));
        EXPECT_EQ(QFile::permissions(PathOf("a.ini")) & ~CurrentUserFlags, permissions);
    }
}

TEST_F(IniFileTest, AWriteLeavesNothingElseBehind)
{
    ASSERT_TRUE(WriteBytes(PathOf("a.ini"), "[geral]\nsom=1\n"));
    TIniFile ini(PathOf("a.ini"));
    // Writes 0, 1, 0 over the initial 1, so each round really changes the file and the last leaves
    // 0.
    for (int i = 0; i < 3; ++i)
        ini.WriteString("geral", "som", i % 2 ? "1" : "0");
    EXPECT_EQ(FolderEntries(Folder()), QStringList{"a.ini"});
    EXPECT_EQ(ReadBytes(PathOf("a.ini")), QByteArray("[geral]\nsom=0\n"));
}

// A settings file reached through a link stays a link: the file it points to
// gets the new content.
TEST_F(IniFileTest, AWriteThroughALinkReplacesTheTarget)
{
    ASSERT_TRUE(QDir(Folder()).mkdir("real"));
    ASSERT_TRUE(WriteBytes(PathOf("real/a.ini"), "[geral]\nsom=1\n"));
    ASSERT_TRUE(QFile::link(PathOf("real/a.ini"), PathOf("a.ini")));
    TIniFile ini(PathOf("a.ini"));
    ini.WriteString("geral", "som", "0");
    // A rename onto the link's own path would leave an ordinary file here and the old content in
    // the target.
    EXPECT_TRUE(QFileInfo(PathOf("a.ini")).isSymLink());
    EXPECT_EQ(ReadBytes(PathOf("real/a.ini")), QByteArray("[geral]\nsom=0\n"));
}

} // namespace
