#pragma once

#include "LinearColour.h"
#include "SeededNoise.h"

// What a turned metal part looks like under the studio light that every
// picture of the clock shares: a soft box high on the left, a weaker fill on
// the right, a dim room around.
struct MetalLook {
    LinearColour tint;       // the colour metal gives to what it reflects
    double floor = 0.04;     // least reflected light, so no part turns black
    double turningMarks = 0; // strength of the concentric lathe marks
};

// Shades a part turned on a lathe: its height depends only on the distance
// from the axis of turning, so its surface normal is fixed by the slope of
// that profile and by the direction from the axis.
class TurnedMetal {
public:
    TurnedMetal(MetalLook look, std::uint64_t seed, int rings);

    // (dx, dy): offset from the axis in pixels, y down. slope: rise of the
    // profile per pixel outward. ringPosition in [0, 1] picks the lathe mark.
    // occlusion in [0, 1] darkens hollows that the room's light reaches less.
    LinearColour shade(double dx, double dy, double slope, double ringPosition, double occlusion) const;

private:
    MetalLook m_look;
    RingNoise m_marks;
};

// Light from the studio seen in the mirror direction (x right, y down, z
// toward the viewer). Also used for the glossy enamel.
double studioLight(double rx, double ry, double rz);
