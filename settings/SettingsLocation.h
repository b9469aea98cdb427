#pragma once

#include <QString>

// Where the settings file pendral.ini is kept. Beside the program file
// wherever that works: a copy in a folder the user may write to (a portable
// copy, the build folder) and any folder that already holds a pendral.ini.
// An installed program sits in a folder the user may not write to; it keeps
// the file in the user's configuration folder instead.

// The settings file in the program's folder. exeDir has no trailing slash;
// an empty exeDir is the root folder.
QString SettingsPath(const QString& exeDir);

// The settings file in the user's configuration folder:
// $XDG_CONFIG_HOME/pendral/pendral.ini, or ~/.config/pendral/pendral.ini
// when that variable is unset, empty or not an absolute path.
QString UserSettingsPath();

// The settings file of a program in exeDir, chosen in this order:
// - no program folder (exeDir empty: the system could not say where the
//   program file is) or a relative one: the user's file;
// - anything named pendral.ini in exeDir, whatever it is: that one, so a
//   file kept beside the program is never silently left behind;
// - exeDir writable for the current user: the file there, made at the first
//   write;
// - otherwise the user's file.
QString SettingsFileFor(const QString& exeDir);
