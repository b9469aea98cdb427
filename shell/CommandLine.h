#pragma once

#include <QString>
#include <QStringList>

// The program's arguments as the screen-saver host and the user give them.
// Every argument is split again at blanks and control characters, with
// double quotes grouping text and dropped, so a host that passes its whole
// command line as one string is read the same as a shell that split it.
QStringList SplitCommandLine(const QString& commandLine);
QStringList ProgramArguments(int argc, const char* const* argv);

// Upper-cases the letters a to z only; every other character is kept, so the
// switches match the same way whatever the locale.
QString AsciiUpperCase(const QString& text);

// Whether the upper-cased first argument holds the switch (for "/P", "/A",
// "/S"), anywhere in it.
bool FirstArgumentHas(const QStringList& args, const QString& upperCaseSwitch);

// "/P" (preview) and "/A" (password change) are host requests the clock does
// not serve: the program ends at once.
bool EndsAtOnce(const QStringList& args);

// What the command line asks for instead of a run. "--help" (or "-h") and
// "--version" count only as whole arguments, so no other argument changes
// meaning; when both are given, the first one wins.
enum class InfoRequest { None, Help, Version };
InfoRequest InfoRequestIn(const QStringList& args);

// The short usage "--help" prints.
QString UsageText();
