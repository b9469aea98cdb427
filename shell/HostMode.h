#pragma once

struct HostRequest;

// Runs the clock as the hack a screen-saver host asked for, until the host
// ends it, and gives the exit code: 0 when it ends by SIGTERM, SIGINT or the
// end of the host's window; 2, after one line on standard error, when the
// request names no usable window or there is no X11 display; 1 when the
// clock itself cannot be made. Nothing is written to the settings file.
int RunHostMode(int& argc, char** argv, const HostRequest& request);
