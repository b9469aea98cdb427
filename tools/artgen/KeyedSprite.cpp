/*
 * Shrinks an oversized render to a picture on black. Samples are summed per output pixel, coverage
 * then decides which pixels stay black, and the rest are divided by their coverage, encoded and
 * moved off the key colours. That move comes last, so rounding cannot turn a kept pixel into the
 * key.
 */
#include "KeyedSprite.h"

#include "LinearColour.h"

#include <cmath>
#include <vector>

namespace {

struct Cell {
    double coverage = 0.0;        // 0 to 1
    double r = 0.0, g = 0.0, b = 0.0; // linear, already weighted by coverage
};

std::vector<Cell> averageCells(const QImage& fine, int factor, int width, int height)
{
    std::vector<Cell> cells(std::size_t(width) * height);
    for (int fy = 0; fy < fine.height(); ++fy) {
        // Needs Format_RGBA64: premultiplied colours would be weighted by alpha twice.
        const QRgba64* row = reinterpret_cast<const QRgba64*>(fine.constScanLine(fy));
        for (int fx = 0; fx < fine.width(); ++fx) {
            const QRgba64 p = row[fx];
            const double a = p.alpha() / 65535.0;
            // The width must be a multiple of factor, or leftover columns would land in the next
            // row's first cell.
            Cell& c = cells[std::size_t(fy / factor) * width + fx / factor];
            c.coverage += a;
            c.r += a * srgbToLinear(p.red() / 65535.0);
            c.g += a * srgbToLinear(p.green() / 65535.0);
            c.b += a * srgbToLinear(p.blue() / 65535.0);
        }
    }
    return cells;
}

} // namespace

QImage KeyedSprite::fromRender(const QImage& fine, int factor, Mirror mirror)
{
    const int w = fine.width() / factor;
    const int h = fine.height() / factor;
    const std::vector<Cell> cells = averageCells(fine, factor, w, h);
    const double samples = double(factor) * factor;
    QImage out(w, h, QImage::Format_RGB888);
    out.fill(Qt::black);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Cell& own = cells[std::size_t(y) * w + x];
            const Cell& mirrored = cells[std::size_t(y) * w + (w - 1 - x)];
            double coverage = own.coverage / samples;
            if (mirror == Mirror::Yes)
                coverage = (coverage + mirrored.coverage / samples) / 2;
            // At factor 4, mirrored sums of 0 and 16 both give 0.5, so both pixels are kept.
            if (coverage < 0.5)
                continue;
            // A pixel kept for its mirror image's sake takes that one's colour.
            const Cell& c = own.coverage > 0.0 ? own : mirrored;
            auto encode = [&c](double weighted) { return int(std::lround(linearToSrgb(weighted / c.coverage) * 255)); };
            out.setPixel(x, y, outOfKey(qRgb(encode(c.r), encode(c.g), encode(c.b))));
        }
    return out;
}

bool KeyedSprite::isKey(QRgb colour)
{
    // Zero once the low 3 bits of red and blue and the low 2 of green are dropped.
    return qRed(colour) < 8 && qGreen(colour) < 4 && qBlue(colour) < 8;
}

QRgb KeyedSprite::outOfKey(QRgb colour)
{
    // Black becomes (0, 4, 0), but (0, 0, 6) is nearer blue's limit and becomes (0, 0, 8).
    if (!isKey(colour))
        return colour;
    // Green has the finer step on a 16-bit display, so it is often the
    // shorter way out.
    if (4 - qGreen(colour) <= 8 - qBlue(colour))
        return qRgb(qRed(colour), 4, qBlue(colour));
    return qRgb(qRed(colour), qGreen(colour), 8);
}
