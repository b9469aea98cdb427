#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// Qt hands the link to the desktop's opener as one argument of a process it
// starts itself, never through a shell, so no text in the link is run.
void DesktopOpen(QWidget* /*owner*/, const QString& link)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(link));
}

ShellOpener currentOpener = DesktopOpen;

} // namespace

void ShellOpen(QWidget* owner, const QString& link)
{
    currentOpener(owner, link);
}

ShellOpener ReplaceShellOpener(ShellOpener opener)
{
    ShellOpener replaced = currentOpener;
    currentOpener = opener;
    return replaced;
}
