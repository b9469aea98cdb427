#include "TurnedMetal.h"

#include <algorithm>
#include <cmath>

namespace {

struct Direction {
    double x, y, z;
};

Direction normalised(double x, double y, double z)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    return {x / n, y / n, z / n};
}

const Direction kSoftBox = normalised(-0.42, -0.62, 0.66);
const Direction kFill = normalised(0.78, -0.05, 0.62);

double lobe(const Direction& d, double rx, double ry, double rz, double sharpness)
{
    return std::pow(std::max(0.0, d.x * rx + d.y * ry + d.z * rz), sharpness);
}

} // namespace

double studioLight(double rx, double ry, double rz)
{
    if (rz < 0.0)
        return 0.02; // the dark wall behind the clock
    const double softBox = 2.4 * lobe(kSoftBox, rx, ry, rz, 90.0) + 0.55 * lobe(kSoftBox, rx, ry, rz, 7.0);
    const double fill = 0.35 * lobe(kFill, rx, ry, rz, 24.0);
    // The room above is lighter than the floor below, and a bright window
    // band runs around the room a little above the clock.
    const double up = std::clamp(0.5 - 0.5 * ry, 0.0, 1.0);
    const double room = 0.07 + 0.32 * up * up;
    const double band = (ry + 0.42) / 0.13;
    const double window = 0.55 * std::exp(-band * band);
    return softBox + fill + room + window;
}

TurnedMetal::TurnedMetal(MetalLook look, std::uint64_t seed, int rings)
    : m_look(look), m_marks(seed, rings)
{
}

LinearColour TurnedMetal::shade(double dx, double dy, double slope, double ringPosition, double occlusion) const
{
    const double r = std::sqrt(dx * dx + dy * dy);
    const double ux = r > 0.0 ? dx / r : 0.0;
    const double uy = r > 0.0 ? dy / r : 0.0;
    const Direction n = normalised(-slope * ux, -slope * uy, 1.0);
    // Mirror the viewing direction (0, 0, 1) about the normal.
    const double rx = 2.0 * n.z * n.x;
    const double ry = 2.0 * n.z * n.y;
    const double rz = 2.0 * n.z * n.z - 1.0;
    const double diffuse = std::max(0.0, n.x * kSoftBox.x + n.y * kSoftBox.y + n.z * kSoftBox.z);
    const double light = studioLight(rx, ry, rz) + 0.08 * diffuse;
    const double marks = 1.0 + m_look.turningMarks * m_marks.at(ringPosition);
    // The brightest part of a reflection goes toward white: a highlight on
    // gilt is pale, not deep yellow.
    const double whiteness = std::clamp((light - 1.0) * 0.25, 0.0, 0.45);
    const LinearColour tint = m_look.tint.mixedWith({1.0, 1.0, 1.0}, whiteness);
    const double level = std::max(m_look.floor, light * marks * occlusion);
    return tint * level;
}
