#include "SoundSetting.h"

#include "IniFile.h"

namespace {

const QString Section = QStringLiteral("geral");
const QString Key = QStringLiteral("som");

} // namespace

QString SettingsPath(const QString& exeDir)
{
    // Tolerates a trailing slash, so the root folder gives "/pendral.ini"
    // whether it comes as "" or as "/".
    const QString folder = exeDir.endsWith(QLatin1Char('/')) ? exeDir.chopped(1) : exeDir;
    return folder + QStringLiteral("/pendral.ini");
}

bool ReadSoundSetting(const QString& exeDir)
{
    const TIniFile settings(SettingsPath(exeDir));
    return settings.ReadBool(Section, Key, true);
}

void WriteSoundSetting(const QString& exeDir, bool on)
{
    TIniFile settings(SettingsPath(exeDir));
    settings.WriteString(Section, Key, on ? QStringLiteral("1") : QStringLiteral("0"));
}
