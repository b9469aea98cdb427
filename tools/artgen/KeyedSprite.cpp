/*
 * Turns a drawn outline and a shading function into a picture keyed on black. The outline is
 * rasterised at four times the size and averaged to a coverage map, which then decides for each
 * pixel whether it is left black or shaded, and how far its colour leans toward the darkest tone.
 */
#include "KeyedSprite.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int kSamples = 4;

} // namespace

QImage KeyedSprite::symmetricCoverage(const Outline& outline, QSize size)
{
    QImage fine(size * kSamples, QImage::Format_Grayscale8);
    fine.fill(0);
    {
        // The painter lives in its own block so that drawing has ended before the samples are
        // read.
        QPainter painter(&fine);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kSamples, kSamples);
        painter.setPen(Qt::NoPen);
        outline(painter);
    }
    QImage coverage(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            int sum = 0;
            for (int j = 0; j < kSamples; ++j) {
                const uchar* row = fine.constScanLine(y * kSamples + j);
                for (int i = 0; i < kSamples; ++i)
                    sum += row[x * kSamples + i];
            }
            // Adding 8 before dividing by 16 rounds to nearest. Eight full samples of sixteen give
            // 2040, then 2048 / 16 = 128, just enough for compose to keep the pixel.
            coverage.scanLine(y)[x] = uchar((sum + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
    // The rasteriser can differ by a level between a pixel and its mirror
    // image; averaging the two makes the outline exactly symmetric.
    const int w = size.width();
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = coverage.scanLine(y);
        // With an odd width the middle column is its own mirror image and is left alone: at 129,
        // columns 0 to 63 pair with 128 to 65.
        for (int x = 0; x < w / 2; ++x) {
            const uchar mean = uchar((row[x] + row[w - 1 - x] + 1) / 2);
            row[x] = mean;
            row[w - 1 - x] = mean;
        }
    }
    return coverage;
}

QImage KeyedSprite::compose(const QImage& coverage, QRgb darkest, const Shader& shade)
{
    QImage out(coverage.size(), QImage::Format_RGB888);
    out.fill(Qt::black);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* cov = coverage.constScanLine(y);
        for (int x = 0; x < coverage.width(); ++x) {
            if (cov[x] < 128)
                continue;
            const double c = cov[x] / 255.0;
            const QRgb lit = shade(x + 0.5, y + 0.5);
            // At coverage 191, a dark 12 and a lit 54 give 12 + 42 * 0.749, rounded to 43.
            auto mix = [c](int dark, int light) { return int(std::lround(dark + (light - dark) * c)); };
            const QRgb colour = qRgb(mix(qRed(darkest), qRed(lit)), mix(qGreen(darkest), qGreen(lit)),
                                     mix(qBlue(darkest), qBlue(lit)));
            // The key test comes after blending, since the blend itself can produce a colour that
            // shows as black.
            out.setPixel(x, y, outOfKey(colour));
        }
    }
    return out;
}

bool KeyedSprite::isKey(QRgb colour)
{
    // Dropping the low 3 bits of red and blue and the low 2 of green leaves zero exactly below
    // these limits.
    return qRed(colour) < 8 && qGreen(colour) < 4 && qBlue(colour) < 8;
}

QRgb KeyedSprite::outOfKey(QRgb colour)
{
    if (!isKey(colour))
        return colour;
    // Green has the finer step on a 16-bit display, so it is often the
    // shorter way out.
    if (4 - qGreen(colour) <= 8 - qBlue(colour))
        return qRgb(qRed(colour), 4, qBlue(colour));
    return qRgb(qRed(colour), qGreen(colour), 8);
}
