/*
 * Checks the object that holds the display settings: a fresh one has the expected defaults, a
 * negative width or height is stored as zero, and a bit count outside the four accepted ones
 * raises an error and changes nothing. Each test makes its own object, so no state is shared.
 */
#include "DXDrawDisplay.h"
#include "DisplayErrors.h"

#include <gtest/gtest.h>

TEST(DXDrawDisplay, StartsWithTheFormValues)
{
    const TDXDrawDisplay display;
    EXPECT_EQ(display.Width(), 800);
    EXPECT_EQ(display.Height(), 600);
    EXPECT_EQ(display.BitCount(), 16);
    EXPECT_TRUE(display.FixedBitCount());
    EXPECT_TRUE(display.FixedRatio());
    EXPECT_FALSE(display.FixedSize());
}

TEST(DXDrawDisplay, StoresNegativeSizesAsZero)
{
    struct Case {
        int given;
        int stored;
    };
    for (const Case c : {Case{-1, 0}, Case{-1280, 0}, Case{0, 0}, Case{1, 1}, Case{1280, 1280}}) {
        TDXDrawDisplay display;
        display.SetWidth(c.given);
        display.SetHeight(c.given);
        EXPECT_EQ(display.Width(), c.stored) << "width " << c.given;
        EXPECT_EQ(display.Height(), c.stored) << "height " << c.given;
    }
}

TEST(DXDrawDisplay, AcceptsTheFourBitCounts)
{
    TDXDrawDisplay display;
    // 16 comes last because a new display already holds 16; after 32 it is a real change.
    for (const int bits : {8, 24, 32, 16}) {
        display.SetBitCount(bits);
        EXPECT_EQ(display.BitCount(), bits);
    }
}

class DXDrawDisplayBadBitCount : public ::testing::TestWithParam<int> {};

TEST_P(DXDrawDisplayBadBitCount, RaisesAndKeepsTheOldValue)
{
    TDXDrawDisplay display;
    // 24 differs from the default 16, so the last check can tell a kept value from a reset one.
    display.SetBitCount(24);
    try {
        display.SetBitCount(GetParam());
        FAIL() << "no error for " << GetParam();
    } catch (const EDirectDrawError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("It should be either of 8 or 16 or 24 or 32"));
    }
    EXPECT_EQ(display.BitCount(), 24);
}

INSTANTIATE_TEST_SUITE_P(Depths, DXDrawDisplayBadBitCount, ::testing::Values(0, 1, 4, 15, 17, 30, 48, 64, -16));
