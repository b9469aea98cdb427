#pragma once

#include <QRect>
#include <QString>

#include <optional>

class XvfbServer;

// What the desktop says about the program's windows, asked with the X tools
// a user would use.

// The window the root window names as the running screen saver, as xprop
// reads it; nothing when the property is absent.
std::optional<unsigned long> ScreenSaverWindowOnRoot(const XvfbServer& server);

// A window's position and size on the screen, as xdotool reads it.
QRect WindowGeometry(const XvfbServer& server, const QString& window);
