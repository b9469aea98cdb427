/*
 * Turns a grey picture into floats from 0 to 1 and blurs such planes in place. Each pass averages
 * along the rows and then along the columns, which equals a square box; repeated passes bring the
 * result close to a Gaussian.
 */
#include "BoxBlur.h"

#include <algorithm>

FloatPlane FloatPlane::fromGrey(const QImage& grey)
{
    const QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
    FloatPlane plane(g.width(), g.height());
    for (int y = 0; y < g.height(); ++y) {
        const uchar* row = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            plane.at(x, y) = row[x] / 255.0f;
    }
    return plane;
}

namespace {

// Blurs `count` values spaced `stride` apart, starting at `first`, using a
// running sum so the cost does not grow with the radius.
void blurLine(float* first, int count, std::ptrdiff_t stride, int radius, std::vector<float>& scratch)
{
    scratch.resize(std::size_t(count));
    // Positions beyond either end repeat the edge value, so borders do not darken.
    auto sample = [&](int i) { return first[std::ptrdiff_t(std::clamp(i, 0, count - 1)) * stride]; };
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i)
        sum += sample(i);
    const double scale = 1.0 / (2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = float(sum * scale);
        // With radius 1, going from i = 0 to 1 adds sample 2 and drops sample -1.
        sum += sample(i + radius + 1) - sample(i - radius);
    }
    // Results are copied back only now, because the running sum still needs the original values.
    for (int i = 0; i < count; ++i)
        first[std::ptrdiff_t(i) * stride] = scratch[std::size_t(i)];
}

} // namespace

void boxBlur(FloatPlane& plane, int radius, int passes)
{
    if (radius <= 0 || plane.values.empty())
        return;
    std::vector<float> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < plane.height; ++y)
            blurLine(&plane.at(0, y), plane.width, 1, radius, scratch);
        // Neighbours in a column lie one row width apart in memory.
        for (int x = 0; x < plane.width; ++x)
            blurLine(&plane.at(x, 0), plane.height, plane.width, radius, scratch);
    }
}
