#pragma once

#include <functional>

// When the connection to the X server breaks (the server ended under the
// clock, or cut the clock off), the toolkit ends the process itself with
// exit status 1, from inside the event loop: no window is destroyed and no
// shutdown step runs. The steps that must not be lost even then are given
// here; they run during that exit.

// Runs lastSteps once if the process exits before ForgetLostDisplay is
// called, and then writes one line on standard error when the display's
// connection is what broke. An error that escapes lastSteps is written there
// too: there is no display left for a box.
void KeepOnLostDisplay(std::function<void()> lastSteps);

// The normal shutdown has taken over: nothing runs at exit.
void ForgetLostDisplay();
