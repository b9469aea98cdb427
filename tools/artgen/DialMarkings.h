#pragma once

#include <QImage>

// What is printed and engraved on the enamel: the Roman hour numerals, the
// minute track, and the fine circle that closes the chapter ring inside.
// The centre of the face is left bare, so nothing near the pivot can be
// mistaken for a hand.
class DialMarkings {
public:
    // Draws onto `canvas` (centre on the canvas centre, `scale` canvas pixels
    // per dial pixel).
    static void paint(QImage& canvas, int scale);
};
