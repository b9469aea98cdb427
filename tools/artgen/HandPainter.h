#pragma once

#include <QImage>

// The three hands, upright with the tip on the top row, on exact black.
// The hour and minute hands are blued steel in the Breguet manner: a tapered
// shaft, an open ring near the tip, a short pointed tip, and a turned boss
// around the pivot whose diameter is the picture's width. The second hand is
// a red lacquered rod.
class HandPainter {
public:
    static QImage hourHand();   // "h", 129 × 440
    static QImage minuteHand(); // "m", 107 × 526
    static QImage secondHand(); // "s", 107 × 526

    // The second hand fills exactly these columns and rows.
    static constexpr int kRodLeft = 45;
    static constexpr int kRodRight = 62;
    static constexpr int kRodBottom = 486;
};
