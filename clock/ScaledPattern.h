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

// The part of a pattern, scaled to a destination rectangle, that one stretched
// draw needs: kept with the picture so that drawing the same picture into the
// same rectangle again is a copy, not a new resampling.
struct TScaledPattern {
    int PatternIndex = -1;
    bool Smooth = false;
    long long RectWidth = 0;
    long long RectHeight = 0;
    TWindow Window;
    std::vector<std::uint32_t> Pixels;   // Window.Width pixels per row

    bool Holds(int patternIndex, bool smooth, long long rectWidth, long long rectHeight,
               const TWindow& window) const
    {
        return PatternIndex == patternIndex && Smooth == smooth && RectWidth == rectWidth
            && RectHeight == rectHeight && Window == window;
    }
    void Forget() { *this = TScaledPattern(); }
};
