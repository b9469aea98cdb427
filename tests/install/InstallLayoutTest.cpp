/*
 * Checks the installed tree as a whole: which files are there, where the xscreensaver link leads
 * and whether the icons have the right sizes. The fixture stages an install for each test. The
 * file list is compared with InstalledFiles(), while the link is also run, to show that it reaches
 * a working program.
 */
#include "InstalledLayout.h"
#include "RunCommand.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class InstallLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_install.Problem().isEmpty()) << m_install.Problem().toStdString(); }

    StagedInstall m_install;
};

// Lists files relative to root: with root "/tmp/x", "/tmp/x/usr/bin/pendral" becomes
// "usr/bin/pendral", the extra 1 removing the slash. QDir::System includes dangling links, so a
// broken one is still listed. Folders are not.
QSet<QString> FilesUnder(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next().mid(root.size() + 1));
    return files;
}

QString LinkText(const QString& path)
{
    char target[4096];
    // readlink adds no terminating zero, so the returned size has to bound the string. A negative
    // size, as for a path that is no link, gives a null string.
    const ssize_t size = ::readlink(path.toLocal8Bit().constData(), target, sizeof target);
    return size < 0 ? QString() : QString::fromLocal8Bit(target, size);
}

TEST_F(InstallLayoutTest, InstallsExactlyWhatAUserNeeds)
{
    QSet<QString> expected;
    for (const QString& file : InstalledFiles())
        expected.insert(QStringLiteral("usr/") + file);
    const QSet<QString> installed = FilesUnder(m_install.Root());
    // Two differences instead of one comparison, so that a failure names the surplus or the
    // missing files.
    EXPECT_EQ(installed - expected, QSet<QString>()) << "installed but not wanted";
    EXPECT_EQ(expected - installed, QSet<QString>()) << "wanted but not installed";
}

// xscreensaver starts hacks by name from its own folder: the link there must
// stay inside the tree it was installed with, wherever that tree moves.
TEST_F(InstallLayoutTest, HackLinkIsRelativeAndStartsTheInstalledProgram)
{
    const QString link = m_install.Path(QStringLiteral("libexec/xscreensaver/pendral"));
    ASSERT_TRUE(QFileInfo(link).isSymLink());
    // Read from usr/libexec/xscreensaver, the two steps up lead to usr, without naming the staging
    // folder or the prefix.
    EXPECT_EQ(LinkText(link), QStringLiteral("../../bin/pendral"));
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(),
              QFileInfo(m_install.Path(QStringLiteral("bin/pendral"))).canonicalFilePath());

    // "/P" ends at once without a display: the link runs a whole program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    const CommandResult run = RunCommand(link, {QStringLiteral("/P")}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_F(InstallLayoutTest, EachIconHasTheSizeOfItsFolder)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg() call fills both places: 16 gives "16x16". An icon that is missing or
        // unreadable loads as a null image of size 0x0 and fails the size check.
        const QImage icon(m_install.Path(QStringLiteral("share/icons/hicolor/%1x%1/apps/pendral.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
    }
}

} // namespace
