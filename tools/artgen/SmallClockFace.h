#pragma once

#include <QColor>
#include <QImage>

// The small analog clock of the program icon and the about box: a gold rim,
// a white dial with hour marks, black hour and minute hands at ten past ten
// and a red second hand, drawn for the size asked so that small sizes stay
// crisp rather than being a shrunken large picture.
class SmallClockFace {
public:
    // An ARGB picture of `size` × `size` on `background`, which may be
    // transparent.
    static QImage paint(int size, QColor background);
};
