#include "HandPainter.h"

#include "KeyedSprite.h"
#include "LinearColour.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Sizes of a Breguet hand, in pixels of its picture.
struct HandDesign {
    int width;
    int height;
    double shaftHalfAtBoss;
    double shaftHalfAtRing;
    double ringCentreY;
    double ringOuter;
    double ringInner;
    double tipHalfAtRing;
    double tipHalfAtEnd;

    double axis() const { return width / 2.0; }
    double bossRadius() const { return width / 2.0; }
    // The pivot: the centre of a boss that touches the bottom and both sides.
    double bossCentreY() const { return height - width / 2.0; }
};

constexpr HandDesign kHour{129, 440, 13.0, 7.5, 100.0, 32.0, 18.0, 8.0, 1.5};
constexpr HandDesign kMinute{107, 526, 9.5, 5.0, 165.0, 23.0, 13.0, 5.5, 1.0};

// Blued steel: the facets turned away from and toward the light. Edges fade
// to the darker one, the darkest tone the hand shows anywhere.
const QRgb kSteelShadow = qRgb(12, 15, 30);
const QRgb kSteelDarkest = kSteelShadow;
const QRgb kSteelLit = qRgb(54, 72, 126);

// Direction toward the studio's light box in the plane of the picture.
constexpr double kLightX = -0.55;
constexpr double kLightY = -0.83;

// A facet facing (fx, fy) in the plane: how much of the light it catches.
QRgb facet(double fx, double fy)
{
    const double k = std::clamp(0.5 + 0.8 * (fx * kLightX + fy * kLightY), 0.0, 1.0);
    return LinearColour::fromSrgb(kSteelShadow).mixedWith(LinearColour::fromSrgb(kSteelLit), k).toSrgb();
}

void drawHandOutline(QPainter& p, const HandDesign& d)
{
    const double cx = d.axis();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(cx, d.bossCentreY()), d.bossRadius(), d.bossRadius());
    p.drawEllipse(QPointF(cx, d.ringCentreY), d.ringOuter, d.ringOuter);

    const double shaftTop = d.ringCentreY + d.ringInner + 1.0;
    const QPointF shaft[] = {{cx - d.shaftHalfAtRing, shaftTop}, {cx + d.shaftHalfAtRing, shaftTop},
                             {cx + d.shaftHalfAtBoss, d.bossCentreY()}, {cx - d.shaftHalfAtBoss, d.bossCentreY()}};
    p.drawPolygon(shaft, 4);

    // The tip narrows in a gentle hollow curve to a small flat end on row 0.
    const double tipBase = d.ringCentreY - d.ringOuter + 2.0;
    QPainterPath tip;
    tip.moveTo(cx - d.tipHalfAtRing, tipBase);
    tip.quadTo(cx - d.tipHalfAtEnd, tipBase * 0.45, cx - d.tipHalfAtEnd, 0.0);
    tip.lineTo(cx + d.tipHalfAtEnd, 0.0);
    tip.quadTo(cx + d.tipHalfAtEnd, tipBase * 0.45, cx + d.tipHalfAtRing, tipBase);
    tip.closeSubpath();
    p.drawPath(tip);

    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(cx, d.ringCentreY), d.ringInner, d.ringInner);
}

// Light on a Breguet hand: the shaft and the tip have a ridge down the
// middle, the ring a ridge along its middle circle, the boss a flat top with
// a turned groove and a rounded outer edge.
QRgb shadeHand(const HandDesign& d, double x, double y)
{
    const double cx = d.axis();
    const double bx = x - cx;
    const double by = y - d.bossCentreY();
    const double bossR = std::hypot(bx, by);
    if (bossR < d.bossRadius()) {
        const double edge = d.bossRadius() - 9.0;
        if (std::abs(bossR - (edge - 3.0)) < 0.9)
            return kSteelShadow; // the turned groove
        if (bossR > edge)
            return facet(bx / bossR, by / bossR);
        return facet(-0.30, -0.20); // the flat top, tilted a hair toward the light
    }
    const double rx = x - cx;
    const double ry = y - d.ringCentreY;
    const double ringR = std::hypot(rx, ry);
    if (ringR > d.ringInner - 1.0 && ringR < d.ringOuter + 1.0 && std::abs(x - cx) > 1.0 + d.shaftHalfAtRing) {
        const double middle = (d.ringInner + d.ringOuter) / 2;
        const double side = ringR > middle ? 1.0 : -1.0;
        return facet(side * rx / ringR, side * ry / ringR);
    }
    if (std::abs(x - cx) < 0.5)
        return LinearColour::fromSrgb(facet(-1.0, 0.0)).mixedWith(LinearColour::fromSrgb(facet(1.0, 0.0)), 0.5).toSrgb();
    return facet(x < cx ? -1.0 : 1.0, 0.0);
}

QImage paintBreguetHand(const HandDesign& d)
{
    const QImage coverage =
        KeyedSprite::symmetricCoverage([&d](QPainter& p) { drawHandOutline(p, d); }, QSize(d.width, d.height));
    return KeyedSprite::compose(coverage, kSteelDarkest, [&d](double x, double y) { return shadeHand(d, x, y); });
}

// A lacquered rod lit from the upper left: a round cross-section, so the
// light runs across the columns from a bright stripe left of the middle to a
// deep red on the right.
QRgb rodColumn(int column)
{
    const double middle = (HandPainter::kRodLeft + HandPainter::kRodRight + 1) / 2.0;
    const double half = (HandPainter::kRodRight + 1 - HandPainter::kRodLeft) / 2.0;
    const double u = (column + 0.5 - middle) / half;
    const double nx = u;
    const double nz = std::sqrt(std::max(0.0, 1.0 - u * u));
    const double lx = -0.55, lz = 0.83;
    const double diffuse = std::max(0.0, nx * lx + nz * lz);
    // Mirror direction of the view about the normal, against the light.
    const double rx = 2 * nz * nx;
    const double rz = 2 * nz * nz - 1;
    const double gloss = std::pow(std::max(0.0, rx * lx + rz * lz), 40.0);
    const LinearColour lacquer = LinearColour::fromSrgb(200, 20, 24);
    return (lacquer * (0.16 + 0.84 * diffuse) + LinearColour{1.0, 0.45, 0.4} * (0.3 * gloss)).toSrgb();
}

} // namespace

QImage HandPainter::hourHand()
{
    return paintBreguetHand(kHour);
}

QImage HandPainter::minuteHand()
{
    return paintBreguetHand(kMinute);
}

QImage HandPainter::secondHand()
{
    QImage out(kMinute.width, kMinute.height, QImage::Format_RGB888);
    out.fill(Qt::black);
    for (int x = kRodLeft; x <= kRodRight; ++x) {
        const QRgb colour = KeyedSprite::outOfKey(rodColumn(x));
        for (int y = 0; y <= kRodBottom; ++y)
            out.setPixel(x, y, colour);
    }
    return out;
}
