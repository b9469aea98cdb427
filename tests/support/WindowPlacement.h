#pragma once

#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Where a window stands and the states its manager keeps, read with the
// tools a user would use: xwininfo for its place on the screen, xprop for
// _NET_WM_STATE.
struct Placement {
    QRect geometry;       // the window's own area, without the manager's frame
    QStringList state;    // sorted, without the focus the manager may add

    bool operator==(const Placement&) const = default;
};

void PrintTo(const Placement& placement, std::ostream* out);

// A tool (xprop, xwininfo, wmctrl, xdotool, grim) run with display's
// variables (DISPLAY, and XAUTHORITY where the server wants a cookie, or
// WAYLAND_DISPLAY) over the test's own; its standard output, trimmed, or
// empty when it failed or timed out.
QString ToolOutput(const QProcessEnvironment& display, const QString& program, const QStringList& args,
                    int timeoutMs = 10000);

Placement PlacementOf(const QProcessEnvironment& display, const QString& window);
