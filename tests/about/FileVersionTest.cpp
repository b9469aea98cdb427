#include "ElfBuilder.h"
#include "Printers.h"

#include <filever.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Differs from the file version in most rows, so a reader that took the product version by mistake
// would be noticed.
constexpr VersionParts kProduct{1, 0, 0, 0};

struct FileCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. The bytes are made when the test runs.
    QByteArray (*make)();
    const char* expectedLong;
    const char* expectedShort;
};

QByteArray WithNote(const NoteSpec& note)
{
    return ElfFile({.noteSection = Note(note)});
}

QByteArray WithBlock(const QByteArray& block)
{
    return WithNote({.desc = block});
}

// A version block whose length words are patched after it is built.
QByteArray PatchedBlock(qsizetype at, quint16 value)
{
    QByteArray block = VersionBlock({1, 0, 3, 51}, kProduct);
    // Low byte first, as in the block: 400 is 0x0190 and is stored as 0x90, 0x01. Offset 0 holds
    // the block's length and offset 2 the record's length.
    block[at] = char(value & 0xFF);
    block[at + 1] = char(value >> 8);
    return block;
}

// A default block is 92 bytes with its record at 40. The patched lengths break this: 400 runs past
// the note, 20 ends inside the key, and a record of 60 would end at 100.
const FileCase kCases[] = {
    {"Release", [] { return ProgramFileWithVersion({1, 0, 3, 51}, kProduct); }, "1.0.3.51", "1.0"},
    {"ZeroPartsWrittenAsOneDigit", [] { return ProgramFileWithVersion({1, 0, 0, 0}, kProduct); }, "1.0.0.0", "1.0"},
    {"AllZero", [] { return ProgramFileWithVersion({0, 0, 0, 0}, kProduct); }, "0.0.0.0", "0.0"},
    {"PartsAbove32767AreUnsigned", [] { return ProgramFileWithVersion({65535, 32768, 65535, 40000}, kProduct); },
     "65535.32768.65535.40000", "65535.32768"},
    {"FileVersionNotProductVersion", [] { return ProgramFileWithVersion({2, 3, 4, 5}, {9, 8, 7, 6}); }, "2.3.4.5", "2.3"},
    {"LongerRecordStillRead", [] { return WithBlock(VersionBlock({1, 2, 3, 4}, kProduct, 56)); }, "1.2.3.4", "1.2"},
    {"NoNoteSection", [] { return ElfFile({.noteSection = {}, .withNoteSection = false}); }, "", ""},
    {"EmptyNoteSection", [] { return ElfFile({}); }, "", ""},
    {"NoteOfAnotherOwner", [] { return WithNote({.owner = "GNU", .desc = VersionBlock({1, 0, 3, 51}, kProduct)}); }, "", ""},
    {"NoteOfAnotherType", [] { return WithNote({.type = 3, .desc = VersionBlock({1, 0, 3, 51}, kProduct)}); }, "", ""},
    {"OwnerNamePrefixOnly", [] { return WithNote({.owner = "Pendra", .desc = VersionBlock({1, 0, 3, 51}, kProduct)}); }, "", ""},
    {"ShortRecord", [] { return WithBlock(VersionBlock({1, 0, 3, 51}, kProduct, 51)); }, "", ""},
    {"NoRecord", [] { return WithBlock(VersionBlock({1, 0, 3, 51}, kProduct, 0)); }, "", ""},
    {"BlockLengthBeyondNote", [] { return WithBlock(PatchedBlock(0, 400)); }, "", ""},
    {"BlockLengthBelowHeader", [] { return WithBlock(PatchedBlock(0, 20)); }, "", ""},
    {"RecordLengthBeyondBlock", [] { return WithBlock(PatchedBlock(2, 60)); }, "", ""},
    {"WrongKey", [] { QByteArray b = VersionBlock({1, 0, 3, 51}, kProduct); b[6] = 'X'; return WithBlock(b); }, "", ""},
    {"BlockOfOneByte", [] { return WithBlock(QByteArray(1, '\x5c')); }, "", ""},
    {"NoteDescriptorBeyondSection", [] {
         // The section holds 112 bytes: a 12-byte header, 8 for the owner and 92 for the block.
         return WithNote({.desc = VersionBlock({1, 0, 3, 51}, kProduct), .descSizeOverride = 4000}); }, "", ""},
    {"NoteNameBeyondSection", [] {
         // 16 short of 2^32: added to the 12-byte header and the 92-byte descriptor in 32 bits, it
         // would wrap round to 88 and seem to fit.
         return WithNote({.desc = VersionBlock({1, 0, 3, 51}, kProduct), .nameSizeOverride = 0xFFFFFFF0}); }, "", ""},
    {"SectionBeyondFile", [] {
         // The section claims 1048576 bytes, while the whole file has 304.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .sectionSizeOverride = 1 << 20}); }, "", ""},
    {"SectionOffsetBeyondFile", [] {
         // The largest signed 64-bit value, so adding the section's size to it overflows a signed
         // sum.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .sectionOffsetOverride = 0x7FFFFFFFFFFFFFFF}); }, "", ""},
    {"SectionTableBeyondFile", [] {
         // Just below 2^62 and still positive, as a negative value would mean no override.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .tableOffsetOverride = -2 + (qint64(1) << 62)}); }, "", ""},
    {"TruncatedInsideTheNote", [] {
         // The note starts at 64 and the section table at 176, so the cut at 104 removes the table
         // as well.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .truncateTo = 64 + 40}); }, "", ""},
    {"TruncatedInsideTheHeader", [] { return ProgramFileWithVersion({1, 0, 3, 51}, kProduct).left(40); }, "", ""},
    {"ThirtyTwoBitElf", [] {
         // Changes the class byte alone; the rest keeps its 64-bit layout, so that byte is what
         // must turn the file away.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .elfClass = 1}); }, "", ""},
    {"BigEndianElf", [] {
         // Again one byte is changed and the numbers stay little-endian.
         return ElfFile({.noteSection = Note({.desc = VersionBlock({1, 0, 3, 51}, kProduct)}), .dataEncoding = 2}); }, "", ""},
    {"NotAnElfFile", [] { return QByteArray("#!/bin/sh\necho Pendral 1.0.3.51\n"); }, "", ""},
    {"EmptyFile", [] { return QByteArray(); }, "", ""},
};

// Found by GoogleTest when it prints a parameter; otherwise it would show the raw bytes of the
// struct.
void PrintTo(const FileCase& fileCase, std::ostream* out) { *out << fileCase.name; }

class FileVersionOfCraftedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileVersionOfCraftedFile, GivesTheFileVersionOrNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("program"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().make());
    // Closing flushes the buffered bytes, which must be on disk before the version is read by
    // path.
    file.close();

    EXPECT_EQ(GetFileVersionLongOf(path), QString::fromLatin1(GetParam().expectedLong));
    EXPECT_EQ(GetFileVersionShortOf(path), QString::fromLatin1(GetParam().expectedShort));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileVersionOfCraftedFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileVersionOfMissingFile, GivesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("no such program"));
    EXPECT_EQ(GetFileVersionLongOf(path), QString());
    EXPECT_EQ(GetFileVersionShortOf(path), QString());
}

TEST(FileVersionOfFolder, GivesNothing)
{
    QTemporaryDir folder;
    // The path exists, so a check for existence alone would not pass this test.
    EXPECT_EQ(GetFileVersionLongOf(folder.path()), QString());
}

// The version is read anew on every call: a file replaced between two calls
// gives its new version.
TEST(FileVersionReading, ReadsTheFileAgainOnEveryCall)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("program"));
    // Both files have the same length and path and differ in the last version part, so neither can
    // reveal the change.
    for (const VersionParts version : {VersionParts{1, 0, 3, 51}, VersionParts{1, 0, 3, 52}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ProgramFileWithVersion(version, kProduct));
        file.close();
        EXPECT_EQ(GetFileVersionLongOf(path), QStringLiteral("1.0.3.%1").arg(version.build));
    }
}

} // namespace
