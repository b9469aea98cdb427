#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FileName = QStringLiteral("pendral.ini");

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

// The base directory for user configuration files. A relative
// XDG_CONFIG_HOME is invalid and ignored, which QStandardPaths does not do
// by itself.
QString ConfigHome()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (QDir::isAbsolutePath(location))
        return location;
    return QDir::homePath() + QStringLiteral("/.config");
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
    return QDir::cleanPath(ConfigHome() + QStringLiteral("/pendral/") + FileName);
}

QString SettingsFileFor(const QString& exeDir)
{
    if (exeDir.isEmpty() || !QDir::isAbsolutePath(exeDir))
        return UserSettingsPath();
    const QString beside = SettingsPath(exeDir);
    if (AnythingAt(beside) || CanMakeFilesIn(exeDir))
        return beside;
    return UserSettingsPath();
}
