#pragma once

#include <QImage>
#include <QPainter>
#include <functional>

// Pictures the program draws with black as the transparent colour. A pixel
// is either exactly black or belongs to the picture, so antialiasing cannot
// fade an edge into black the way it would into a real background: edge
// pixels fade toward the picture's own darkest tone instead, and no pixel of
// the picture may come out as black, not even on a 16-bit display.
class KeyedSprite {
public:
    using Shader = std::function<QRgb(double x, double y)>;

    // Draws the shape in white and its holes in black, in pixel coordinates.
    using Outline = std::function<void(QPainter&)>;

    // How much of each pixel the outline covers, from 0 to 255, averaged over
    // 4 × 4 samples per pixel and made exactly mirror-symmetric about the
    // vertical centre line, as the hands must be.
    static QImage symmetricCoverage(const Outline& outline, QSize size);

    // A 24-bit picture: black where less than half of a pixel is covered,
    // elsewhere the shader's colour at the pixel centre, blended toward
    // `darkest` as the coverage falls, then lifted out of the key.
    static QImage compose(const QImage& coverage, QRgb darkest, const Shader& shade);

    // True for a colour that a 16-bit display shows as black:
    // 5 bits of red, 6 of green, 5 of blue.
    static bool isKey(QRgb colour);
    // The colour itself or, for a key colour, the nearest colour that is not.
    static QRgb outOfKey(QRgb colour);
};
