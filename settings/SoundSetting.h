#pragma once

#include <QString>

// The one setting the program keeps between runs: whether the tick sound is
// on. It lives in the settings file (SettingsLocation.h), section "geral",
// key "som", "1" or "0". Each call opens the file for its one access and
// lets it go again.

// The stored setting; on when the file, the section or the key is missing,
// the value is not an integer, or the file is not read at all (not an
// ordinary file, or too large).
bool ReadSoundSetting(const QString& settingsFile);

// Stores the setting, making the file's folder first when it is missing
// (readable for its owner only, as the user's configuration folders are).
// Throws EIniFileException naming settingsFile when the file cannot be
// written; what stands at that path then stays as it was.
void WriteSoundSetting(const QString& settingsFile, bool on);
