#pragma once

#include <QImage>
#include <vector>

// One channel of floating-point values, row by row.
struct FloatPlane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    FloatPlane(int w, int h) : width(w), height(h), values(std::size_t(w) * std::size_t(h), 0.0f) {}

    // Takes the grey level of a Grayscale8 picture, scaled to [0, 1].
    static FloatPlane fromGrey(const QImage& grey);

    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    float& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Repeated box blurs approach a Gaussian: three passes are enough for a soft
// shadow to show no trace of the boxes. Edges repeat their outermost value.
void boxBlur(FloatPlane& plane, int radius, int passes = 3);
