#include "DisplayModeChoice.h"

#include "DesktopBitCount.h"
#include "DXDrawDisplay.h"

#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

// Integer cross-multiplication, so 1280x1024 and 640x512 count as the same
// ratio where floating point might not.
bool HasSameRatio(TDisplayMode asked, TDisplayMode mode)
{
    return std::int64_t{asked.Width} * mode.Height == std::int64_t{asked.Height} * mode.Width;
}

bool IsUsableRequest(TDisplayMode asked)
{
    return asked.Width > 0 && asked.Height > 0 && TDXDrawDisplay::IsSupportedBitCount(asked.BitCount);
}

bool IsSubstitute(TDisplayMode asked, TDisplayModeRules rules, TDisplayMode mode)
{
    // The chosen mode's bit count goes back into the display, which can hold
    // only the four supported ones.
    if (!TDXDrawDisplay::IsSupportedBitCount(mode.BitCount))
        return false;
    if (rules.FixedBitCount && mode.BitCount != asked.BitCount)
        return false;
    if (rules.FixedSize)
        return mode.Width == asked.Width && mode.Height == asked.Height;
    return mode.Width >= asked.Width && mode.Height >= asked.Height;
}

// Lower ranks win: with a fixed ratio every mode of the asked ratio comes
// before any other; then the smallest area, so the fewest pixels are wasted
// around the picture; then the narrower one; then, where the bit count is
// free, the asked bit count.
auto Rank(TDisplayMode asked, TDisplayModeRules rules, TDisplayMode mode)
{
    const bool otherRatio = rules.FixedRatio && !HasSameRatio(asked, mode);
    const std::int64_t area = std::int64_t{mode.Width} * mode.Height;
    return std::tuple(otherRatio, area, mode.Width, mode.BitCount != asked.BitCount);
}

} // namespace

std::optional<TDisplayMode> ChooseDisplayMode(const TDXDrawDisplay& asked,
                                              const std::vector<TDisplayMode>& offered)
{
    const TDisplayMode mode{asked.Width(), asked.Height(), asked.BitCount()};
    const TDisplayModeRules rules{asked.FixedBitCount(), asked.FixedRatio(), asked.FixedSize()};
    return ChooseDisplayMode(mode, rules, offered);
}

std::optional<TDisplayMode> ChooseDisplayMode(TDisplayMode asked, TDisplayModeRules rules,
                                              const std::vector<TDisplayMode>& offered)
{
    if (!IsUsableRequest(asked))
        return std::nullopt;
    if (std::find(offered.begin(), offered.end(), asked) != offered.end())
        return asked;

    std::optional<TDisplayMode> best;
    for (const TDisplayMode& mode : offered) {
        if (!IsSubstitute(asked, rules, mode))
            continue;
        // Strictly smaller only: of equal modes the first offered stays.
        if (!best || Rank(asked, rules, mode) < Rank(asked, rules, *best))
            best = mode;
    }
    return best;
}

std::vector<TDisplayMode> OfferedDisplayModes(const QScreen* screen)
{
    if (!screen)
        return {};
    const QSize size = screen->size();
    return {TDisplayMode{size.width(), size.height(), BitCountOfDepth(screen->depth())}};
}

QString DisplayModeCannotBeChanged(int width, int height, int bitCount)
{
    return QStringLiteral("Display mode cannot be changed (%1x%2 %3bit)").arg(width).arg(height).arg(bitCount);
}
