#include "GiltBezel.h"

#include "DialGeometry.h"
#include "TurnedMetal.h"

#include <algorithm>
#include <cmath>

using namespace DialGeometry;

namespace {

// A half-round bead of the given radius standing on `base`.
double bead(double r, double centre, double radius, double base)
{
    const double u = (r - centre) / radius;
    return base + radius * std::sqrt(std::max(0.0, 1.0 - u * u));
}

// The broad convex roll that carries most of the reflection. The exponent
// under 1 flattens its crown and steepens its flanks, as on a cast ring.
double roll(double r, double centre, double halfWidth, double rise, double base)
{
    const double u = (r - centre) / halfWidth;
    return base + rise * std::pow(std::max(0.0, 1.0 - u * u), 0.65);
}

double slopeAt(double r)
{
    const double step = 0.25;
    return std::clamp((GiltBezel::height(r + step) - GiltBezel::height(r - step)) / (2 * step), -14.0, 14.0);
}

// Hollows between mouldings get less of the room's light.
double occlusionAt(double r)
{
    const double h = GiltBezel::height(r);
    const double around = std::max(GiltBezel::height(r - 4.0), GiltBezel::height(r + 4.0));
    return std::clamp(1.0 - 0.07 * std::max(0.0, around - h), 0.3, 1.0);
}

double coverage(double distance)
{
    return std::clamp(distance + 0.5, 0.0, 1.0);
}

QRgb blend(QRgb under, QRgb over, double alpha)
{
    auto mix = [alpha](int a, int b) { return int(std::lround(a + (b - a) * alpha)); };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)), mix(qBlue(under), qBlue(over)));
}

} // namespace

double GiltBezel::height(double r)
{
    if (r < kBezelInner || r > kBezelOuter)
        return 0.0;
    if (r < 552.0) // inner wall rising from the enamel
        return 7.0 * std::sqrt(std::max(0.0, 1.0 - std::pow((552.0 - r) / 4.0, 2)));
    if (r < 561.0)
        return bead(r, 556.5, 4.5, 7.0);
    if (r < 576.0) // a narrow flat, tilted a little toward the face
        return 7.0 + (r - 561.0) * 0.35;
    if (r < 642.0)
        return roll(r, 609.0, 33.0, 27.0, 12.25);
    if (r < 651.0) // a cove between the roll and the outer bead
        return 12.25 + 1.5 * std::sin((r - 642.0) / 9.0 * 3.14159265358979);
    if (r < 660.0)
        return bead(r, 655.5, 4.5, 12.25);
    return 12.25 * std::sqrt(std::max(0.0, 1.0 - std::pow((r - 660.0) / 5.0, 2)));
}

void GiltBezel::paint(QImage& canvas, int scale)
{
    MetalLook gilt;
    gilt.tint = LinearColour::fromSrgb(244, 178, 72);
    gilt.floor = 0.02;
    gilt.turningMarks = 0.06;
    const TurnedMetal metal(gilt, 0x6A17B0E1ull, 900);

    const double centre = kCentre * scale;
    const int first = int(std::floor(centre - kBezelOuter * scale)) - 1;
    const int last = int(std::ceil(centre + kBezelOuter * scale)) + 1;
    for (int y = std::max(0, first); y < std::min(canvas.height(), last); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = std::max(0, first); x < std::min(canvas.width(), last); ++x) {
            const double dx = (x + 0.5 - centre) / scale;
            const double dy = (y + 0.5 - centre) / scale;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double alpha = coverage((r - kBezelInner) * scale) * coverage((kBezelOuter - r) * scale);
            if (alpha <= 0.0)
                continue;
            const double ring = (r - kBezelInner) / (kBezelOuter - kBezelInner);
            const LinearColour lit = metal.shade(dx, dy, slopeAt(r), ring, occlusionAt(r));
            row[x] = blend(row[x], lit.exposed(1.6).toSrgb(), alpha);
        }
    }
}
