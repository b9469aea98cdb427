/*
 * Runs the artwork generator as a separate process and compares its output in a temporary folder
 * with the committed files, first by name and then by content. It also checks that a call without
 * arguments is refused.
 */
#include "AssetFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList filesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// The committed artwork is exactly what the generator draws: running it
// again writes the same files, byte for byte, and no others.
TEST(ArtGenerator, ReproducesTheCommittedArtworkByteForByte)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(PENDRAL_ARTGEN), {out.path()});
    ASSERT_TRUE(generator.waitForFinished(-1));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    QStringList expected = AssetFiles::all();
    expected.sort();
    // Both lists are sorted, since a directory is walked in no fixed order. Comparing names first
    // reports a missing or extra file before contents are read.
    ASSERT_EQ(filesUnder(out.path()), expected);
    for (const QString& name : expected) {
        QFile fresh(QDir(out.path()).filePath(name));
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
        EXPECT_TRUE(fresh.readAll() == AssetFiles::bytes(name)) << name.toStdString() << " differs";
    }
}

TEST(ArtGenerator, RefusesToRunWithoutAnOutputFolder)
{
    QProcess generator;
    generator.start(QStringLiteral(PENDRAL_ARTGEN), {});
    ASSERT_TRUE(generator.waitForFinished(-1));
    EXPECT_NE(generator.exitCode(), 0);
}

} // namespace
