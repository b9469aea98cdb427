#include "SessionBus.h"

#include <QByteArray>

#include <sys/stat.h>

namespace {

// libdbus's own default when no address is set: the user's bus socket in
// the runtime folder, where a session manager started one.
bool RuntimeFolderHoldsABus()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return false;
    struct stat info {};
    return ::stat((folder + "/bus").constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

void KeepOffMissingSessionBus()
{
    // An empty address counts as none: libdbus then autolaunches as well.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || RuntimeFolderHoldsABus())
        return;
    // A transport libdbus does not know: opening it fails at once, with no
    // fallback to autolaunch, and the toolkit goes on without a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
