#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

// A colour as the form definitions store it: 0x00BBGGRR for a plain colour,
// or a system colour when the top byte is 0xFF (the colour index is then in
// the low byte).
using TColor = quint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0xFF000008;

// The colour on this desktop; a system colour is taken from the application's
// palette, so it follows the desktop's theme as it does on Windows.
QColor ToQColor(TColor color);

// A control's font colour is the text colour of its palette: setting it
// repaints the control at once.
void SetFontColor(QWidget& control, TColor color);
QColor FontColor(const QWidget& control);
