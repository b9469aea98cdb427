#include "Printers.h"

#include <PendralProcess.h>
#include <VersionInfo.h>
#include <filever.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// This test program carries the version note as the program does, so the
// functions read a real linked program file here. PENDRAL_VERSION_* are the
// project's version from the build.
namespace {

const QString kProjectVersion = QStringLiteral(PENDRAL_PROJECT_VERSION);
const QString kProjectVersionShort = QStringLiteral(PENDRAL_PROJECT_VERSION_SHORT);

TEST(RunningProgramVersion, IsTheProjectVersion)
{
    EXPECT_EQ(GetFileVersionLong(), kProjectVersion);
    EXPECT_EQ(GetFileVersionShort(), kProjectVersionShort);
}

TEST(RunningProgramVersion, TwoCallsGiveTheSameText)
{
    const QString first = GetFileVersionLong();
    EXPECT_EQ(GetFileVersionLong(), first);
    EXPECT_FALSE(first.isEmpty());
}

TEST(BuiltProgramVersion, IsTheProjectVersion)
{
    ASSERT_TRUE(QFile::exists(BuiltPendralPath())) << BuiltPendralPath().toStdString();
    EXPECT_EQ(GetFileVersionLongOf(BuiltPendralPath()), kProjectVersion);
    EXPECT_EQ(GetFileVersionShortOf(BuiltPendralPath()), kProjectVersionShort);
}

quint32 RecordWord(const unsigned char* record, int index)
{
    return qFromLittleEndian<quint32>(record + 4 * index);
}

// The record is a whole VS_FIXEDFILEINFO: its signature, and a product
// version of its own beside the file version.
TEST(RunningProgramVersion, RecordIsAWholeFixedFileInfo)
{
    quint32 handle = 99;
    const quint32 size = GetFileVersionInfoSizeA("/proc/self/exe", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("/proc/self/exe", handle, size, block.data()));
    const void* value = nullptr;
    quint32 length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, 52u);
    const auto* record = static_cast<const unsigned char*>(value);
    EXPECT_EQ(RecordWord(record, 0), 0xFEEF04BDu);
    EXPECT_EQ(RecordWord(record, 2), quint32(PENDRAL_VERSION_MAJOR) << 16 | PENDRAL_VERSION_MINOR);
    EXPECT_EQ(RecordWord(record, 3), quint32(PENDRAL_VERSION_PATCH) << 16 | PENDRAL_VERSION_TWEAK);
    const auto productVersion = std::pair(RecordWord(record, 4), RecordWord(record, 5));
    EXPECT_NE(productVersion, std::pair(RecordWord(record, 2), RecordWord(record, 3)));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo", &value, &length));
}

TEST(RunningProgramVersion, BlockLargerThanTheBufferIsRefused)
{
    quint32 handle = 0;
    const quint32 size = GetFileVersionInfoSizeA("/proc/self/exe", &handle);
    ASSERT_GT(size, 1u);
    std::vector<unsigned char> block(size - 1);
    EXPECT_FALSE(GetFileVersionInfoA("/proc/self/exe", handle, size - 1, block.data()));
}

// The note is an ordinary ELF note, so the usual tools list it.
TEST(RunningProgramVersion, ReadelfListsTheNote)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-n"), QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString notes = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    EXPECT_TRUE(notes.contains(QLatin1String(".note.pendral.version"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QLatin1String("Pendral"))) << notes.toStdString();
}

} // namespace
