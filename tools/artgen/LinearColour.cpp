/*
 * Converts one channel between sRGB encoding and linear light; only the way back clamps, to 0 to
 * 1.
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
