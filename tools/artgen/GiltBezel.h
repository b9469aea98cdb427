#pragma once

#include <QImage>

// The gilt bezel: a turned ring of mouldings around the face. Each pixel is
// lit from the slope of the moulding under it, so the metal shows the
// highlights and dark bands a real gilt ring shows in a photograph.
class GiltBezel {
public:
    // Paints the ring onto `canvas`, whose centre is the dial's centre and
    // which holds `scale` canvas pixels per dial pixel. The inner edge blends
    // into what is already there; the outer edge into the black around.
    static void paint(QImage& canvas, int scale);

    // Height of the moulding above the face, in dial pixels, at distance r.
    static double height(double r);
};
