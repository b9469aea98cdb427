#include "InstalledLayout.h"
#include "Printers.h"
#include "RunCommand.h"
#include "ThrowawayRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString PackageName = QStringLiteral("pendral");

// Builds the package from the build's own install rules into a folder of
// its own, as `cpack -G DEB` in the build folder would.
class DebPackageTest : public ::testing::Test {
protected:
    // A skip or a failed assertion in here returns from this function alone, so each caller has to
    // test IsSkipped() and HasFatalFailure() before it uses m_deb.
    void BuildPackage()
    {
        // This tool works out the library dependencies that the first test looks for in the
        // Depends field.
        if (!HasProgram(QStringLiteral("dpkg-shlibdeps")))
            GTEST_SKIP() << "dpkg-dev is not installed (scripts/install-deps.sh installs it)";
        const CommandResult cpack =
            RunCommand(QStringLiteral(PENDRAL_CPACK),
                       {QStringLiteral("--config"), QStringLiteral(PENDRAL_BUILD_DIR "/CPackConfig.cmake"),
                        QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_folder.path()});
        ASSERT_EQ(cpack.exitCode, 0) << (cpack.out + cpack.err).toStdString();
        const QStringList debs = QDir(m_folder.path()).entryList({QStringLiteral("pendral_*.deb")}, QDir::Files);
        // Exactly one match, so that first() below exists and there is no doubt which package is
        // tested.
        ASSERT_EQ(debs.size(), 1);
        m_deb = debs.first();
    }

    QString Field(const QString& name) const
    {
        return RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), DebPath(), name}).out.trimmed();
    }

    QString DebPath() const { return QDir(m_folder.path()).filePath(m_deb); }

    QTemporaryDir m_folder;
    QString m_deb;
};

TEST_F(DebPackageTest, PackageNamesItselfAndItsLibrariesAndHoldsTheInstallTree)
{
    BuildPackage();
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_EQ(m_deb, QStringLiteral("pendral_%1_amd64.deb").arg(QStringLiteral(PENDRAL_VERSION)));
    EXPECT_EQ(Field(QStringLiteral("Package")), PackageName);
    EXPECT_EQ(Field(QStringLiteral("Version")), QStringLiteral(PENDRAL_VERSION));
    EXPECT_EQ(Field(QStringLiteral("Section")), QStringLiteral("x11"));
    EXPECT_EQ(Field(QStringLiteral("Maintainer")), QStringLiteral("Projeto Pendral <pendral@example.org>"));
    EXPECT_FALSE(Field(QStringLiteral("Description")).isEmpty());
    // Read off the linked libraries, not kept by hand.
    const QString depends = Field(QStringLiteral("Depends"));
    for (const char* library : {"libqt6widgets6", "libopenal1", "libc6"})
        EXPECT_TRUE(depends.contains(QLatin1String(library))) << library << " in " << depends.toStdString();
    // The toolkit's Wayland plugin, so a Wayland desktop runs the clock natively.
    EXPECT_EQ(Field(QStringLiteral("Recommends")), QStringLiteral("qt6-wayland"));

    // Directories aside, the package holds exactly the install tree under /usr.
    const CommandResult contents = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), DebPath()});
    QSet<QString> packaged;
    for (const QString& line : contents.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'd'))
            continue;
        const QString path = line.section(QRegularExpression(QStringLiteral("\\s+")), 5, 5);
        packaged.insert(path.mid(QStringLiteral("./usr/").size()));
    }
    const QStringList files = InstalledFiles();
    EXPECT_EQ(packaged, QSet<QString>(files.begin(), files.end()));
}

// Debian's own checker at its strictest but experimental levels: not only no
// error and no warning, but no informational or pedantic remark either.
TEST_F(DebPackageTest, LintianHasNothingToSay)
{
    if (!HasProgram(QStringLiteral("lintian")))
        GTEST_SKIP() << "lintian is not installed (scripts/install-deps.sh installs it)";
    if (!PENDRAL_RELEASE_BUILD)
        GTEST_SKIP() << "lintian judges the package of a release build without the sanitizers, as it ships";
    BuildPackage();
    if (IsSkipped() || HasFatalFailure())
        return;
    const CommandResult lintian =
        RunCommand(QStringLiteral("lintian"), {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
                                               QStringLiteral("--fail-on"), QStringLiteral("error,warning,info,pedantic"),
                                               DebPath()});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.err.toStdString();
    EXPECT_EQ(lintian.out, QString());
}

// The package's program file is stripped, of its symbols and of the
// compilers' notes, but the version record it answers from stays.
TEST_F(DebPackageTest, PackagedProgramStillAnswersItsVersion)
{
    BuildPackage();
    if (IsSkipped() || HasFatalFailure())
        return;
    const QTemporaryDir unpacked;
    const CommandResult extract =
        RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), DebPath(), unpacked.path()});
    ASSERT_EQ(extract.exitCode, 0) << extract.err.toStdString();
    const QString program = unpacked.filePath(QStringLiteral("usr/bin/pendral"));
    const CommandResult sections = RunCommand(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), program});
    EXPECT_FALSE(sections.out.contains(QLatin1String(".symtab")));
    EXPECT_FALSE(sections.out.contains(QLatin1String(".comment")));
    const CommandResult version = RunCommand(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("pendral " PENDRAL_VERSION "\n"));
}

// apt for real, in a throwaway root: the install, the run of the installed
// program and the removal change the machine's /usr, /etc and /var only as
// the namespace sees them, and nothing of it stays behind.
class DebInstallTest : public DebPackageTest {
protected:
    void SetUp() override
    {
        if (!HasProgram(QStringLiteral("apt-get")))
            GTEST_SKIP() << "apt-get is not available";
        m_root.emplace();
        if (!m_root->Problem().isEmpty())
            GTEST_SKIP() << "the package is installed only into a throwaway root, and "
                         << m_root->Problem().toStdString();
    }

    CommandResult Apt(const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
        env.insert(QStringLiteral("TMPDIR"), m_folder.path());
        // Another apt on the machine may hold the lock for a while.
        return m_root->Run(QStringLiteral("apt-get"),
                           QStringList{QStringLiteral("-y"), QStringLiteral("-q"), QStringLiteral("-o"),
                                       QStringLiteral("DPkg::Lock::Timeout=240")}
                               + args,
                           env, 300000);
    }

    bool Installed() const
    {
        const CommandResult status =
            m_root->Run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), PackageName});
        return status.exitCode == 0 && status.out.contains(QStringLiteral("install ok installed"));
    }

    // A path under /usr as the throwaway root holds it.
    QString Seen(const QString& relative) const { return m_root->Path(QStringLiteral("/usr/") + relative); }

    CommandResult RunInstalled(const QString& relative, const QString& arg) const
    {
        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        noDisplay.remove(QStringLiteral("DISPLAY"));
        noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
        noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return m_root->Run(QStringLiteral("/usr/") + relative, {arg}, noDisplay);
    }

    std::optional<ThrowawayRoot> m_root;
};

TEST_F(DebInstallTest, InstallsWithAptRunsAndRemovesCleanly)
{
    BuildPackage();
    if (IsSkipped() || HasFatalFailure())
        return;

    const CommandResult install = Apt({QStringLiteral("install"), DebPath()});
    ASSERT_EQ(install.exitCode, 0) << (install.out + install.err).toStdString();
    ASSERT_TRUE(Installed());
    for (const QString& file : InstalledFiles())
        EXPECT_TRUE(QFileInfo::exists(Seen(file))) << file.toStdString();

    const CommandResult preview = RunInstalled(QStringLiteral("bin/pendral"), QStringLiteral("/P"));
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    const CommandResult hack = RunInstalled(QStringLiteral("libexec/xscreensaver/pendral"), QStringLiteral("/P"));
    EXPECT_EQ(hack.exitCode, 0) << hack.err.toStdString();
    // Answered from the program file's own version record, with no display.
    const CommandResult version = RunInstalled(QStringLiteral("bin/pendral"), QStringLiteral("--version"));
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("pendral " PENDRAL_VERSION "\n"));

    const CommandResult purge = Apt({QStringLiteral("purge"), PackageName});
    ASSERT_EQ(purge.exitCode, 0) << (purge.out + purge.err).toStdString();
    EXPECT_FALSE(Installed());
    for (const QString& file : InstalledFiles())
        EXPECT_FALSE(QFileInfo(Seen(file)).exists() || QFileInfo(Seen(file)).isSymLink()) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Seen(QStringLiteral("share/doc/pendral"))));
}

} // namespace
