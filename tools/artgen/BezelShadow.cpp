/*
 * Darkens the face where the bezel blocks the light. Two blurred masks, one broad and one narrow,
 * are built from the shifted bezel opening, and their combined shade is applied to each pixel in
 * linear light before it is converted back to sRGB.
 */
#include "BezelShadow.h"

#include "BoxBlur.h"
#include "DialGeometry.h"
#include "LinearColour.h"

#include <QPainter>
#include <array>
#include <cmath>

using namespace DialGeometry;

namespace {

// 1 where the bezel, moved by (shiftX, shiftY), hides the light; blurred by
// `softness` dial pixels.
FloatPlane shadowMask(QSize size, int scale, double shiftX, double shiftY, double softness)
{
    QImage mask(size, QImage::Format_Grayscale8);
    // White means shadow and the black disc is the lit opening. Moving the disc right and down
    // leaves the upper left of the face covered.
    mask.fill(255);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double r = kBezelInner * scale;
    painter.drawEllipse(QPointF((kCentre + shiftX) * scale, (kCentre + shiftY) * scale), r, r);
    // Painting has to be finished before the mask is read.
    painter.end();
    FloatPlane plane = FloatPlane::fromGrey(mask);
    boxBlur(plane, int(std::lround(softness * scale)));
    return plane;
}

std::array<double, 256> linearTable()
{
    // Channels have only 256 values, so the conversion is computed once per value and not per
    // pixel.
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = srgbToLinear(i / 255.0);
    return table;
}

} // namespace

void BezelShadow::cast(QImage& canvas, int scale)
{
    const FloatPlane broad = shadowMask(canvas.size(), scale, 9.0, 13.0, 11.0);
    const FloatPlane contact = shadowMask(canvas.size(), scale, 1.5, 2.2, 1.6);
    const std::array<double, 256> toLinear = linearTable();

    const double centre = kCentre * scale;
    const double reach = kEnamelRadius * scale;
    for (int y = 0; y < canvas.height(); ++y) {
        // The rows are read as QRgb, so the canvas must have 32-bit pixels.
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > reach)
                continue;
            // Where both masks are 1, 0.45 × 0.45 leaves about 20 percent of the light.
            const double light = (1.0 - 0.55 * broad.at(x, y)) * (1.0 - 0.55 * contact.at(x, y));
            const LinearColour lit{toLinear[qRed(row[x])] * light, toLinear[qGreen(row[x])] * light,
                                   toLinear[qBlue(row[x])] * light};
            row[x] = lit.toSrgb();
        }
    }
}
