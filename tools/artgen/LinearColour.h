#pragma once

#include <QRgb>

// Light adds up in linear units, not in the gamma-encoded values a picture
// stores, so shading is worked out in these and encoded once at the end.
struct LinearColour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    static LinearColour fromSrgb(int red, int green, int blue);
    static LinearColour fromSrgb(QRgb rgb);

    LinearColour operator+(const LinearColour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    LinearColour operator*(const LinearColour& o) const { return {r * o.r, g * o.g, b * o.b}; }
    LinearColour operator*(double k) const { return {r * k, g * k, b * k}; }
    LinearColour mixedWith(const LinearColour& o, double t) const
    {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }

    // Rolls bright light off smoothly toward white, as film does, instead of
    // clipping it: 1 − e^(−k·c) per channel.
    LinearColour exposed(double k) const;

    // Encodes to an opaque sRGB pixel, clamping what lies outside [0, 1].
    QRgb toSrgb() const;
};

double srgbToLinear(double encoded);
double linearToSrgb(double linear);
