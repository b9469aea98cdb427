#pragma once

#include <QImage>

class XvfbServer;

// The whole screen of the test's X server, as a person would see it.
QImage GrabScreen(const XvfbServer& server);
