#pragma once

#include <QPainterPath>
#include <QString>
#include <vector>

// Our own engraver's capitals I, V and X, the only letters the hour numerals
// need, drawn as outlines so the dial never depends on an installed font.
// Glyphs stand on a 100-unit capital height, y down, the top at 0 and the
// foot at 100; thick and thin strokes and bracketed serifs as cut in steel.
class RomanNumerals {
public:
    struct Glyph {
        QPainterPath outline; // left edge of the serifs at x = 0
        double width = 0.0;
    };

    static constexpr double kCapHeight = 100.0;
    static constexpr double kLetterGap = 6.0;

    static Glyph letter(QChar c);

    // The numeral for an hour from 1 to 12. Four is IIII, as clockmakers
    // have written it for balance against the VIII opposite.
    static QString numeral(int hour);

    // Letters of a numeral with their centres along the line of writing,
    // measured from the numeral's centre.
    struct PlacedGlyph {
        Glyph glyph;
        double centreOffset = 0.0;
    };
    static std::vector<PlacedGlyph> layout(const QString& numeral);
};
