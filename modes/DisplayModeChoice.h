#pragma once

#include <QString>

#include <optional>
#include <vector>

class QScreen;
class TDXDrawDisplay;

struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;

    bool operator==(const TDisplayMode&) const = default;
};

// How far a substitute may stray from the asked mode; the flags of the same
// names in TDXDrawDisplay.
struct TDisplayModeRules {
    bool FixedBitCount = true;
    bool FixedRatio = true;
    bool FixedSize = false;
};

// Picks the mode to set for full screen from the modes the display offers:
// the asked mode itself when offered, otherwise the best substitute, or
// nothing when the request is unusable or nothing fits. The caller raises
// DisplayModeCannotBeChanged for nothing and takes the chosen mode's values
// into the display.
std::optional<TDisplayMode> ChooseDisplayMode(const TDXDrawDisplay& asked,
                                              const std::vector<TDisplayMode>& offered);
std::optional<TDisplayMode> ChooseDisplayMode(TDisplayMode asked, TDisplayModeRules rules,
                                              const std::vector<TDisplayMode>& offered);

// The modes a full-screen window can have on the given screen. The program
// never changes the desktop's resolution or depth, so the desktop's own mode
// is the only one, at the bits its pixels take (BitCountOfDepth); no screen
// offers none.
std::vector<TDisplayMode> OfferedDisplayModes(const QScreen* screen);

// The message for a full-screen start that finds no mode to set.
QString DisplayModeCannotBeChanged(int width, int height, int bitCount);
