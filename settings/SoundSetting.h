#pragma once

#include <QString>

// The one setting the program keeps between runs: whether the tick sound is
// on. It lives in pendral.ini beside the program file, section "geral", key
// "som", "1" or "0". Each call opens the file for its one access and lets it
// go again.

// The settings file in the program's folder. exeDir has no trailing slash;
// an empty exeDir is the root folder.
QString SettingsPath(const QString& exeDir);

// The stored setting; on when the file, the section or the key is missing
// or the value is not an integer.
bool ReadSoundSetting(const QString& exeDir);

// Stores the setting. Throws EIniFileException when the file cannot be
// written; the old file then stays as it was.
void WriteSoundSetting(const QString& exeDir, bool on);
