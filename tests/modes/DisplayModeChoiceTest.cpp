/*
 * Checks which display mode is picked from a fixed list of offers, so the choices don't depend on
 * the machine's screen. A table of cases feeds one parameterised test that passes request, rules
 * and offers directly; later tests pass a display, whose own settings make the request. The last
 * ones check the error text and the offers without a screen.
 */
#include "DXDrawDisplay.h"
#include "DisplayModeChoice.h"

#include <gtest/gtest.h>

#include <ostream>

// Kept outside the unnamed namespace because googletest finds PrintTo through the namespace of the
// argument's type.
void PrintTo(const TDisplayMode& mode, std::ostream* out)
{
    *out << mode.Width << 'x' << mode.Height << 'x' << mode.BitCount;
}

namespace {

// As the cases below show, the flags fix the bit count, the aspect ratio and the size, in that
// order.
constexpr TDisplayModeRules FormRules{true, true, false};

struct ChoiceCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    TDisplayMode asked;
    TDisplayModeRules rules;
    // Where a mode is expected it stands last, so a choice that just took the first large enough
    // mode would fail.
    std::vector<TDisplayMode> offered;
    std::optional<TDisplayMode> chosen;
};

// Ratios must match exactly: for 1366x768, 2732x1536 fits since 1366*1536 and 768*2732 are both
// 2098176, while 1920x1080 gives 1475280 against 1474560. A matching ratio wins over a smaller
// area; without one, the smallest area wins, then the smaller width. A zero size or an unsupported
// depth is refused even when that very mode is offered.
const ChoiceCase choiceCases[] = {
    {"ExactModeAmongOthers", {1280, 1024, 16}, FormRules,
     {{1600, 1200, 16}, {1280, 1024, 32}, {1280, 1024, 16}}, TDisplayMode{1280, 1024, 16}},
    {"SameRatioBeforeASmallerOtherRatio", {1280, 1024, 16}, FormRules,
     {{1600, 1200, 16}, {2560, 2048, 16}}, TDisplayMode{2560, 2048, 16}},
    {"SmallestOfTheSameRatio", {640, 512, 16}, FormRules,
     {{2560, 2048, 16}, {1600, 1200, 16}, {1280, 1024, 16}}, TDisplayMode{1280, 1024, 16}},
    {"RatioComparedExactly", {1366, 768, 16}, FormRules,
     {{1920, 1080, 16}, {2732, 1536, 16}}, TDisplayMode{2732, 1536, 16}},
    {"SmallestAreaWhenNoRatioMatches", {1000, 700, 16}, FormRules,
     {{1920, 1080, 16}, {1280, 720, 16}, {1024, 768, 16}}, TDisplayMode{1024, 768, 16}},
    {"EqualAreaTakesTheNarrower", {1000, 1000, 16}, FormRules,
     {{2000, 1000, 16}, {1000, 2000, 16}}, TDisplayMode{1000, 2000, 16}},
    {"OnlyLargerModes", {1024, 768, 16}, FormRules,
     {{800, 600, 16}, {1024, 600, 16}, {960, 768, 16}, {1280, 960, 16}}, TDisplayMode{1280, 960, 16}},
    {"WrongBitCountsSkipped", {1024, 768, 16}, FormRules,
     {{1024, 768, 32}, {1024, 768, 24}, {1600, 1200, 32}, {1280, 1024, 16}}, TDisplayMode{1280, 1024, 16}},
    {"NoneFits", {1920, 1080, 16}, FormRules,
     {{1280, 1024, 16}, {1920, 1080, 32}, {1920, 1000, 16}}, std::nullopt},
    {"NothingOffered", {800, 600, 16}, FormRules, {}, std::nullopt},
    {"WidthZero", {0, 600, 16}, FormRules, {{0, 600, 16}, {800, 600, 16}}, std::nullopt},
    {"HeightZero", {800, 0, 16}, FormRules, {{800, 0, 16}, {800, 600, 16}}, std::nullopt},
    {"BadBitCount", {800, 600, 15}, FormRules, {{800, 600, 15}, {800, 600, 16}}, std::nullopt},
    {"FixedSizeAllowsNoLargerMode", {1024, 768, 16}, {true, true, true},
     {{1280, 960, 16}, {2048, 1536, 16}}, std::nullopt},
    {"FreeRatioTakesTheSmallest", {1280, 1024, 16}, {true, false, false},
     {{2560, 2048, 16}, {1600, 1200, 16}}, TDisplayMode{1600, 1200, 16}},
    {"FreeBitCountPrefersSizeOverBits", {1024, 768, 16}, {false, true, false},
     {{1280, 960, 16}, {1024, 768, 32}}, TDisplayMode{1024, 768, 32}},
    {"FreeBitCountPrefersTheAskedBitsAtEqualSize", {1024, 768, 16}, {false, true, false},
     {{1280, 960, 32}, {1280, 960, 16}}, TDisplayMode{1280, 960, 16}},
    {"FreeBitCountSkipsUnsupportedDepths", {1024, 768, 16}, {false, true, false},
     {{1024, 768, 15}, {1280, 960, 30}, {1280, 960, 24}}, TDisplayMode{1280, 960, 24}},
};

// Its name, not a dump of its bytes, in the test's description.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class DisplayModeChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayModeChoice, ChoosesTheExpectedMode)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseDisplayMode(c.asked, c.rules, c.offered), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModeChoice, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The display's own flags must reach the choice, not the form's defaults.
TEST(DisplayModeChoiceFromDisplay, FollowsTheDisplaysRules)
{
    // The expected results need a new display to ask for 16 bits and a size that fits in 800x600
    // but isn't 1024x768.
    const std::vector<TDisplayMode> offered{{1024, 768, 16}, {800, 600, 32}};
    TDXDrawDisplay display;
    EXPECT_EQ(ChooseDisplayMode(display, offered), (TDisplayMode{1024, 768, 16}));

    // With the bit count free, the smaller 32-bit mode beats the larger 16-bit one.
    display.SetFixedBitCount(false);
    EXPECT_EQ(ChooseDisplayMode(display, offered), (TDisplayMode{800, 600, 32}));

    // Fixed bits rule out the 32-bit mode and the fixed size rules out 1024x768, which leaves
    // nothing.
    display.SetFixedBitCount(true);
    display.SetFixedSize(true);
    EXPECT_EQ(ChooseDisplayMode(display, offered), std::nullopt);
}

// Both offers are wider than -800, so comparing sizes alone would accept one; a negative width
// must be refused first.
TEST(DisplayModeChoiceFromDisplay, NegativeSizeFindsNoMode)
{
    TDXDrawDisplay display;
    display.SetWidth(-800);
    EXPECT_EQ(ChooseDisplayMode(display, {{0, 600, 16}, {800, 600, 16}}), std::nullopt);
}

TEST(DisplayModeChoiceMessage, NamesTheAskedMode)
{
    EXPECT_EQ(DisplayModeCannotBeChanged(1280, 1024, 16),
              QStringLiteral("Display mode cannot be changed (1280x1024 16bit)"));
    // The text repeats the request unchecked, even a zero width that the choice refuses.
    EXPECT_EQ(DisplayModeCannotBeChanged(0, 600, 32), QStringLiteral("Display mode cannot be changed (0x600 32bit)"));
}

TEST(OfferedDisplayModes, NoScreenOffersNothing)
{
    EXPECT_TRUE(OfferedDisplayModes(nullptr).empty());
}

} // namespace
