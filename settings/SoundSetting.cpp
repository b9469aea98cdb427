#include "SoundSetting.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("geral");
const QString Key = QStringLiteral("som");

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner;

// Makes the folder and any missing folder above it, each for its owner only.
// Another process may make the same folders between the look and the make
// (first runs of one user ending together): a folder that is there by then
// is as good as one made here.
bool MakeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !MakeFolder(parent))
        return false;
    return QDir().mkdir(folder, OwnerOnly) || QFileInfo(folder).isDir();
}

} // namespace

bool ReadSoundSetting(const QString& settingsFile)
{
    const TIniFile settings(settingsFile);
    return settings.ReadBool(Section, Key, true);
}

void WriteSoundSetting(const QString& settingsFile, bool on)
{
    // A folder that cannot be made fails the write below, which names the file.
    MakeFolder(QFileInfo(settingsFile).absolutePath());
    TIniFile settings(settingsFile);
    settings.WriteString(Section, Key, on ? QStringLiteral("1") : QStringLiteral("0"));
}
