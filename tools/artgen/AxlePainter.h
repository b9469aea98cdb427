#pragma once

#include <QImage>

// The axle cap "eixo": a round gilt cap, 81 × 81, that hides where the hands
// meet. Polished dome, a turned groove, a rounded rim, a small pin in the
// middle; the corners are exact black.
class AxlePainter {
public:
    static constexpr int kSize = 81;
    static QImage paint();

    // Height of the cap above the hands, in pixels, at distance r from its centre.
    static double height(double r);
};
