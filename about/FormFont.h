#pragma once

#include <QFont>

// The forms' font, "MS Sans Serif" at a height in pixels. Where that family
// is missing, as on most Linux desktops, the desktop's sans-serif font takes
// its place at the same pixel height, so the texts keep their design size.
QFont FormFont(int pixelHeight);
