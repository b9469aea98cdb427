#include "EnamelFace.h"

#include "DialGeometry.h"
#include "LinearColour.h"
#include "SeededNoise.h"

#include <algorithm>
#include <cmath>

using namespace DialGeometry;

namespace {

// How much light reaches the face at (dx, dy) from the centre, relative to
// the centre itself.
double fallOfLight(double dx, double dy)
{
    const double R = kEnamelRadius;
    const double toLight = (-0.55 * dx - 0.83 * dy) / R;
    const double edge = std::pow(std::hypot(dx, dy) / R, 6.0);
    const double sheenX = dx + 250.0;
    const double sheenY = dy + 300.0;
    const double sheen = std::exp(-(sheenX * sheenX + sheenY * sheenY) / (2.0 * 210.0 * 210.0));
    return 1.0 + 0.10 * toLight - 0.07 * edge + 0.05 * sheen;
}

} // namespace

void EnamelFace::paint(QImage& canvas, int scale)
{
    const LinearColour enamel = LinearColour::fromSrgb(240, 237, 227);
    const LatticeNoise clouds(0x51A7E3C9ull, 18);
    const LatticeNoise mottle(0x0D3E5F21ull, 140);
    SeededNoise grain(0xC0FFEE5EEDull);

    const double centre = kCentre * scale;
    const double radius = kEnamelRadius * scale;
    const int first = std::max(0, int(std::floor(centre - radius)));
    const int last = std::min(canvas.height(), int(std::ceil(centre + radius)));
    for (int y = first; y < last; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = first; x < last; ++x) {
            // The grain is drawn for every pixel of the square, inside the
            // disc or not, so each pixel's grain does not depend on the radius.
            const double speck = grain.signedUnit();
            const double dx = (x + 0.5 - centre) / scale;
            const double dy = (y + 0.5 - centre) / scale;
            if (std::hypot(dx, dy) > kEnamelRadius)
                continue;
            const double u = (dx + kEnamelRadius) / (2 * kEnamelRadius);
            const double v = (dy + kEnamelRadius) / (2 * kEnamelRadius);
            const double texture = 1.0 + 0.018 * clouds.at(u, v) + 0.008 * mottle.at(u, v) + 0.010 * speck;
            row[x] = (enamel * (fallOfLight(dx, dy) * texture)).toSrgb();
        }
    }
}
