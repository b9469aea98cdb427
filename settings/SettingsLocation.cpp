#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const QString FileName = QStringLiteral("pendral.ini");

// Folders that hold nothing but installed programs, by the file-system
// hierarchy's rules; a build folder or a portable copy is never one of them.
const char* const ProgramFolders[] = {
    "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/games",
};

// Trees of installed software, each folder below them included.
const char* const SoftwareTrees[] = {
    "/opt", "/usr/lib", "/usr/lib64", "/usr/libexec", "/usr/local/lib", "/usr/local/libexec", "/snap",
};

bool AnythingAt(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// By the effective ids, the ones the write itself will run with; making a
// new file in a folder takes both write and search permission.
bool CanMakeFilesIn(const QString& folder)
{
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsAtOrBelow(const QString& folder, const QString& tree)
{
    return folder == tree || folder.startsWith(tree + QLatin1Char('/'));
}

bool IsSoftwareFolder(const QString& folder)
{
    for (const char* programs : ProgramFolders) {
        if (folder == QLatin1String(programs))
            return true;
    }
    for (const char* tree : SoftwareTrees) {
        if (IsAtOrBelow(folder, QLatin1String(tree)))
            return true;
    }
    return false;
}

// The install's own bin folder, or that folder inside a staging folder
// (DESTDIR), as a package build lays it out before it is packed.
bool IsInstallsBinFolder(const QString& folder)
{
    const QString bin = InstalledBinFolder();
    return bin.startsWith(QLatin1Char('/')) && bin.size() > 1 && folder.endsWith(bin);
}

// What an install puts in the share/ beside its bin/: the menu entry, the
// software-centre record and the icons. A program beside them stands where
// an install put it, under whatever prefix (~/.local for one user's own).
const char* const InstalledBesideTheBinFolder[] = {
    "../share/applications/org.example.Pendral.desktop",
    "../share/metainfo/org.example.Pendral.metainfo.xml",
    "../share/icons/hicolor/48x48/apps/pendral.png",
};

bool StandsWhereAnInstallPutIt(const QString& folder)
{
    const QDir bin(folder);
    for (const char* file : InstalledBesideTheBinFolder) {
        if (!QFileInfo(bin.filePath(QLatin1String(file))).isFile())
            return false;
    }
    return true;
}

bool IsRootsWhileNotRoot(const QString& folder)
{
    struct stat info {};
    return geteuid() != 0 && stat(QFile::encodeName(folder).constData(), &info) == 0 && info.st_uid == 0;
}

// Root running a copy in another user's folder would leave a file of
// root's there: root's setting is root's, kept where an installed program
// keeps it, and the user's folder stays the user's.
bool IsAnotherUsersWhileRoot(const QString& folder)
{
    struct stat info {};
    return geteuid() == 0 && stat(QFile::encodeName(folder).constData(), &info) == 0 && info.st_uid != 0;
}

// The user's home folder from the password database, for a start without
// HOME (a service, `env -i`), where the toolkit would take the root folder.
// A home that is the root folder or does not exist (/nonexistent, the
// convention for accounts without one) is none.
QString HomeFromPasswordDatabase()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    const QString home = QDir::cleanPath(QFile::decodeName(found->pw_dir));
    if (!QDir::isAbsolutePath(home) || home == QLatin1String("/") || !QFileInfo(home).isDir())
        return {};
    return home;
}

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? home : HomeFromPasswordDatabase();
}

// The base directory for user configuration files; empty when there is
// none. A relative XDG_CONFIG_HOME is invalid and ignored.
QString ConfigHome()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome))
        return configHome;
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

} // namespace

QString SettingsPath(const QString& exeDir)
{
    // Tolerates a trailing slash, so the root folder gives "/pendral.ini"
    // whether it comes as "" or as "/".
    const QString folder = exeDir.endsWith(QLatin1Char('/')) ? exeDir.chopped(1) : exeDir;
    return folder + QLatin1Char('/') + FileName;
}

QString UserSettingsPath()
{
    const QString configHome = ConfigHome();
    if (configHome.isEmpty())
        return {};
    return QDir::cleanPath(configHome + QStringLiteral("/pendral/") + FileName);
}

QString InstalledBinFolder()
{
    return QStringLiteral(PENDRAL_INSTALL_BINDIR);
}

bool IsInstalledFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    return IsInstallsBinFolder(clean) || IsSoftwareFolder(clean) || StandsWhereAnInstallPutIt(clean)
           || IsRootsWhileNotRoot(clean);
}

QString SettingsLocation::FileToRead() const
{
    if (StartingFile.isEmpty() || (!File.isEmpty() && AnythingAt(File)))
        return File;
    return StartingFile;
}

SettingsLocation SettingsLocationFor(const QString& exeDir)
{
    if (exeDir.isEmpty() || !QDir::isAbsolutePath(exeDir))
        return {UserSettingsPath(), {}};
    const QString beside = SettingsPath(exeDir);
    if (IsInstalledFolder(exeDir) || IsAnotherUsersWhileRoot(exeDir))
        return {UserSettingsPath(), beside};
    if (AnythingAt(beside) || CanMakeFilesIn(exeDir))
        return {beside, {}};
    return {UserSettingsPath(), {}};
}
