#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// How a screen-saver host (xscreensaver, xsecurelock, or the host's preview)
// asks the clock to run as its hack: the window to draw into comes from the
// environment variable XSCREENSAVER_WINDOW, from "--window-id ID" (or
// "-window-id ID"), or, with "--root" (or "-root") alone, is the screen's
// root window, in that order. The switches are whole arguments, as the hosts
// pass them; "nosound" anywhere in an argument silences the tick, as in
// every run.
struct HostRequest {
    // False: no host asked, and the clock runs as it always does.
    bool IsHack = false;
    // The window named by the host; 0 for the root window.
    std::uint32_t Window = 0;
    // The text the id was read from and where it came from, for messages:
    // "0x4a00007" and "XSCREENSAVER_WINDOW", or "--window-id".
    QString WindowText;
    QString WindowSource;
    // The switch or variable that made this a hack, for messages.
    QString AskedBy;
    bool NoSound = false;
    // One line for the user when the request cannot be served as written.
    QString Error;
};

// environmentWindow is the value of XSCREENSAVER_WINDOW; empty when it is
// unset or set to nothing, which counts as unset.
HostRequest ReadHostRequest(const QStringList& args, const QByteArray& environmentWindow);

// An X window id as the hosts write it: "0x" or "0X" and hexadecimal digits,
// or decimal digits; nothing around it, and neither 0 (no window) nor more
// than 32 bits. 0 when the text is none of these.
std::uint32_t ParseWindowId(const QString& text);
