#pragma once

#include <QImage>

// The bezel stands above the face and the studio light comes from the upper
// left, so the bezel throws a soft shadow onto the upper left of the face,
// with a darker contact line where it meets the enamel.
class BezelShadow {
public:
    // Darkens the face on `canvas` (centre on the canvas centre, `scale`
    // canvas pixels per dial pixel), numerals and track included.
    static void cast(QImage& canvas, int scale);
};
