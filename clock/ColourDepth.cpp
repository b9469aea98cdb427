#include "ColourDepth.h"

namespace {

// Keeps the top `bits` bits of an 8-bit channel and spreads them back over
// the whole byte, as the display does when it reads a 16-bit pixel out.
std::uint32_t Requantize(std::uint32_t channel, int bits)
{
    const std::uint32_t kept = channel >> (8 - bits);
    return (kept << (8 - bits)) | (kept >> (2 * bits - 8));
}

} // namespace

std::uint32_t DeviceValue(QRgb rgb, int bitCount)
{
    std::uint32_t red = qRed(rgb), green = qGreen(rgb), blue = qBlue(rgb);
    if (bitCount == 16) {
        red = Requantize(red, 5);
        green = Requantize(green, 6);
        blue = Requantize(blue, 5);
    }
    return (red << 16) | (green << 8) | blue;
}

std::uint32_t DeviceValueOfColor(TColor color, int bitCount)
{
    const int red = color & 0xFF;
    const int green = (color >> 8) & 0xFF;
    const int blue = (color >> 16) & 0xFF;
    return DeviceValue(qRgb(red, green, blue), bitCount);
}
