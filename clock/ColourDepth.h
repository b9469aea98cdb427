#pragma once

#include "TColor.h"

#include <QRgb>

#include <cstdint>

// Pixels on the program's surfaces are device values of the display's pixel
// format held in 32 bits as 0x00RRGGBB: the top byte is never part of the
// colour, so the device value of black is 0 at every depth.
//
// On a 16-bit display each colour is held as 5-6-5 bits. A picture loses that
// precision when it is put on a surface, exactly as it would on such a
// display, and colours very close to black become black.
std::uint32_t DeviceValue(QRgb rgb, int bitCount);

// The device value a one-pixel picture of this colour becomes on a surface:
// what a colour key compares against.
std::uint32_t DeviceValueOfColor(TColor color, int bitCount);
