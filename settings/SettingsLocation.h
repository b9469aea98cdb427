#pragma once

#include <QString>

// Where the settings file pendral.ini is kept. A copy that is not installed
// (a portable copy, the build folder) keeps it beside itself wherever that
// works. An installed program keeps it in the user's configuration folder,
// root's included: the program's folder is shared by every user of the
// machine, and what one of them could write there would become everyone's.

// The settings file in the program's folder. exeDir has no trailing slash;
// an empty exeDir is the root folder.
QString SettingsPath(const QString& exeDir);

// The settings file in the user's configuration folder:
// $XDG_CONFIG_HOME/pendral/pendral.ini, or ~/.config/pendral/pendral.ini
// when that variable is unset, empty or not an absolute path. The home
// folder is $HOME when that is an absolute path, else the one the password
// database gives the user when it is an existing folder other than the
// root folder. Empty when there is no home folder either.
QString UserSettingsPath();

// The bin folder the build installs the program into.
QString InstalledBinFolder();

// Whether a program in folder counts as installed: the folder is
// InstalledBinFolder(), also below a staging folder; a folder of installed
// software (/usr/bin, /usr/local/bin, /opt and below, and their kind); a
// folder beside whose share/ an install put the program's menu entry,
// software-centre record and icons (an install under any prefix, a user's
// own under ~/.local included); or a folder root owns while the current
// user is not root.
bool IsInstalledFolder(const QString& folder);

// Where one run reads the setting and where it stores it.
struct SettingsLocation {
    // Read at start and written at exit. Empty when there is nowhere to
    // store the setting: the user's file it would be, and no home folder.
    QString File;
    // Read instead of File while nothing stands at File, and never written:
    // the pendral.ini beside an installed program, a starting value that
    // whoever installed it may have put there. Empty for none.
    QString StartingFile;

    // The file the read at start looks at.
    QString FileToRead() const;
};

// The settings of a program in exeDir, chosen in this order:
// - no program folder (exeDir empty: the system could not say where the
//   program file is) or a relative one: the user's file;
// - an installed program (IsInstalledFolder), or root running a copy in a
//   folder another user owns: the user's file, starting from the
//   pendral.ini beside the program;
// - anything named pendral.ini in exeDir, whatever it is: that one, so a
//   file kept beside a portable copy is never silently left behind;
// - exeDir writable for the current user: the file there, made at the first
//   write;
// - otherwise the user's file.
SettingsLocation SettingsLocationFor(const QString& exeDir);
