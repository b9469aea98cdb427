#pragma once

#include <QImage>

#include <functional>

class XvfbServer;

// The whole screen of the test's X server, as a person would see it.
QImage GrabScreen(const XvfbServer& server);

// The screen once it passes the test, or the last one taken when the time
// runs out: a program draws its first frame a little after its window maps.
// The wait ends as soon as the screen passes, so its limit can allow for a
// program started under the sanitizers on a busy machine, which has been
// seen to take over ten seconds.
QImage ScreenWhen(const XvfbServer& server, const std::function<bool(const QImage&)>& ready, int timeoutMs = 30000);
