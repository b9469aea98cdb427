#pragma once

// Where the session has no D-Bus session bus, the toolkit's first look for
// one (its accessibility bridge asks at the first window) makes libdbus
// autolaunch a bus daemon of its own, which outlives the program: a screen
// saver started by xscreensaver or xsecurelock would leave one behind at
// every run. Called before the toolkit starts, this names an address that
// cannot be opened in that case, so that nothing is launched; a session
// that has a bus (its address set, or the bus socket in XDG_RUNTIME_DIR)
// keeps it. Child processes, the link opener among them, inherit the same.
void KeepOffMissingSessionBus();
