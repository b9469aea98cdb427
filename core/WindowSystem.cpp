#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// The session's own word, for an XWayland whose monitors carry the
// compositor's output names rather than its own.
bool SessionIsWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
}

// XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, …
bool ScreensAreXWaylands()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen* screen) {
        return screen->name().startsWith(QLatin1String("XWAYLAND"));
    });
}

} // namespace

bool IsOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool IsOnXWayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && (ScreensAreXWaylands() || SessionIsWayland());
}
