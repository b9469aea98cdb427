#pragma once

#include <QImage>

// The white enamel of the face: a warm white with a faint texture, lit more
// on the upper left than on the lower right, with the soft sheen of the
// studio's light box in its glaze.
class EnamelFace {
public:
    // Paints the enamel disc onto `canvas` (centre on the canvas centre,
    // `scale` canvas pixels per dial pixel). Everything outside stays as it is.
    static void paint(QImage& canvas, int scale);
};
