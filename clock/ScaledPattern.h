#pragma once

#include <cstdint>
#include <vector>

// A part of a destination rectangle, in the rectangle's own coordinates (the
// rectangle's top-left corner is 0, 0). The rectangle may be far larger than
// any surface, so its offsets are wide.
struct TWindow {
    long long Left = 0;
    long long Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TWindow&) const = default;
};

// A pattern scaled to a destination rectangle, kept with the picture so that
// drawing the same picture into the same rectangle again (every frame of the
// clock's dial) is a copy, not a new resampling.
struct TScaledPattern {
    // What the copy is of: which pattern, how filtered, scaled to which
    // rectangle size, and the part of the rectangle that lies on the surface,
    // whose pixels it holds, Window.Width pixels per row.
    int PatternIndex = -1;
    bool Smooth = false;
    long long RectWidth = 0;
    long long RectHeight = 0;
    TWindow Window;
    std::vector<std::uint32_t> Pixels;

    bool Holds(int patternIndex, bool smooth, long long rectWidth, long long rectHeight,
               const TWindow& window) const
    {
        return PatternIndex == patternIndex && Smooth == smooth && RectWidth == rectWidth
            && RectHeight == rectHeight && Window == window;
    }
    void Forget() { *this = TScaledPattern(); }
};
