#pragma once

#include <QImage>

// Pictures the program draws with black as the transparent colour. A pixel
// is either exactly black or belongs to the picture, so an edge cannot fade
// into black the way it would into a real background: each pixel is in or
// out at half coverage, takes the colour of the part of it that is covered,
// and no pixel of the picture may come out as black, not even on a 16-bit
// display.
class KeyedSprite {
public:
    enum class Mirror { No, Yes };

    // A 24-bit picture from a render `factor` times larger with coverage in
    // its alpha: each pixel's samples averaged in linear light, weighted by
    // their coverage. With Mirror::Yes the coverage is made exactly
    // symmetric about the vertical centre line, as the hands must be; the
    // renderer's samples differ a little between the two sides.
    static QImage fromRender(const QImage& fine, int factor, Mirror mirror);

    // True for a colour that a 16-bit display shows as black:
    // 5 bits of red, 6 of green, 5 of blue.
    static bool isKey(QRgb colour);
    // The colour itself or, for a key colour, the nearest colour that is not.
    static QRgb outOfKey(QRgb colour);
};
