#pragma once

#include "TColor.h"

#include <QColor>

class QWidget;

// The colour on this desktop; a system colour is taken from the application's
// palette, so it follows the desktop's theme as it does on Windows.
QColor ToQColor(TColor color);

// A control's font colour is the text colour of its palette: setting it
// repaints the control at once.
void SetFontColor(QWidget& control, TColor color);
QColor FontColor(const QWidget& control);
