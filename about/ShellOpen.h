#pragma once

#include <QString>

class QWidget;

// Opens a link the way the desktop opens it: a web address in the browser, a
// mailto: link in the mail program. The owner is the form the request comes
// from. Whether it worked is not reported: the user sees the result or not.
void ShellOpen(QWidget* owner, const QString& link);

// The one place where the program reaches the desktop's opener, so tests can
// record the requests instead. Gives back the opener it replaces.
using ShellOpener = void (*)(QWidget* owner, const QString& link);
ShellOpener ReplaceShellOpener(ShellOpener opener);
