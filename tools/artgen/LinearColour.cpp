/*
 * Converts between 8-bit sRGB values and linear light along the piecewise sRGB curve, so that
 * colours can be added and scaled in between.
 */
#include "LinearColour.h"

#include <algorithm>
#include <cmath>

double srgbToLinear(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

LinearColour LinearColour::fromSrgb(int red, int green, int blue)
{
    return {srgbToLinear(red / 255.0), srgbToLinear(green / 255.0), srgbToLinear(blue / 255.0)};
}

LinearColour LinearColour::fromSrgb(QRgb rgb)
{
    return fromSrgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QRgb LinearColour::toSrgb() const
{
    // Rounding to nearest lets a channel survive the trip from fromSrgb and back; linear 0.5
    // encodes to about 0.735 and becomes 188.
    auto encode = [](double c) { return int(std::lround(linearToSrgb(c) * 255.0)); };
    return qRgb(encode(r), encode(g), encode(b));
}

LinearColour LinearColour::exposed(double k) const
{
    return {1.0 - std::exp(-k * r), 1.0 - std::exp(-k * g), 1.0 - std::exp(-k * b)};
}
