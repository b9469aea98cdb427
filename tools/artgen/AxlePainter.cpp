/*
 * Paints the cap from a height profile: the height at each radius gives a slope, the slope gives
 * the metal's shading, and the shaded pixels are composed over a coverage mask of the round
 * outline.
 */
#include "AxlePainter.h"

#include "KeyedSprite.h"
#include "TurnedMetal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadius = AxlePainter::kSize / 2.0;
constexpr double kPinRadius = 6.0;
constexpr double kDomeEnd = 32.0;
constexpr double kRimStart = 35.0;

double sphere(double r, double radius)
{
    return std::sqrt(std::max(0.0, radius * radius - r * r));
}

double slopeAt(double r)
{
    // The slope is a central difference over 0.4 pixels. It is clamped because the rim falls ever
    // more steeply towards its outer edge.
    const double step = 0.2;
    return std::clamp((AxlePainter::height(r + step) - AxlePainter::height(r - step)) / (2 * step), -10.0, 10.0);
}

} // namespace

double AxlePainter::height(double r)
{
    const double domeTop = 12.0;
    // The dome is part of a sphere of radius 110: height 12 in the centre, about 7.2 at r = 32.
    const double dome = domeTop - (110.0 - sphere(r, 110.0));
    if (r < kPinRadius)
        return dome + sphere(r, kPinRadius) * 0.6;
    if (r < kDomeEnd)
        return dome;
    if (r < kRimStart) // the groove between dome and rim
        return dome - 1.5 * std::sin((r - kDomeEnd) / (kRimStart - kDomeEnd) * 3.14159265358979);
    // The rim starts at the dome's height at r = 35, about 6.3, and reaches zero at 40.5.
    const double rimBase = domeTop - (110.0 - sphere(kRimStart, 110.0));
    const double u = (r - kRimStart) / (kRadius - kRimStart);
    return rimBase * std::sqrt(std::max(0.0, 1.0 - u * u * u));
}

QImage AxlePainter::paint()
{
    MetalLook gilt;
    gilt.tint = LinearColour::fromSrgb(244, 178, 72);
    gilt.floor = 0.03;
    gilt.turningMarks = 0.05;
    const TurnedMetal metal(gilt, 0xA71E0CA9ull, 120);

    const QImage coverage = KeyedSprite::symmetricCoverage(
        [](QPainter& p) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(kRadius, kRadius), kRadius, kRadius);
        },
        QSize(kSize, kSize));
    // Exposed by the same 1.6 as the pixels, to stay on their scale.
    const QRgb darkest = (gilt.tint * gilt.floor).exposed(1.6).toSrgb();
    return KeyedSprite::compose(coverage, darkest, [&metal](double x, double y) {
        const double dx = x - kRadius;
        const double dy = y - kRadius;
        // Edge pixels whose centre lies just outside take the rim's light.
        const double r = std::min(std::hypot(dx, dy), kRadius - 0.3);
        return metal.shade(dx, dy, slopeAt(r), r / kRadius, 1.0).exposed(1.6).toSrgb();
    });
}
