#include "FixedLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

void ExpectSameCut(const TFixedLine& line, long long low, long long high, TSpan span)
{
    const TSpan solved = line.Inside(low, high, span), stepped = line.InsideNear(low, high, span);
    ASSERT_EQ(stepped.IsEmpty(), solved.IsEmpty())
        << "start " << line.Start << " step " << line.Step << " range " << low << ".." << high << " span "
        << span.first << ".." << span.last;
    if (!solved.IsEmpty()) {
        ASSERT_EQ(stepped.first, solved.first) << "start " << line.Start << " step " << line.Step;
        ASSERT_EQ(stepped.last, solved.last) << "start " << line.Start << " step " << line.Step;
    }
}

// The stepped cut is the division's, whatever the span: ends a pixel or two
// off the answer (the steps settle them), far off (the division takes over),
// already inside, or the whole span outside on either side; steps of both
// signs, of less and more than a source pixel, and none.
TEST(FixedLine, TheSteppedCutIsTheDivisionsForAnySpan)
{
    constexpr long long One = 1LL << 32;
    std::mt19937_64 random(1812);
    const auto between = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    int nonEmpty = 0;
    for (int round = 0; round < 200000; ++round) {
        const long long step = round % 50 == 0 ? 0 : between(-8 * One, 8 * One);
        const long long low = between(-100, 100) * One, high = low + between(-2, 60) * One;
        const TFixedLine line{between(-200 * One, 200 * One), step};
        const long long first = between(-40, 40);
        const TSpan span{first, first + between(-1, 400)};
        ExpectSameCut(line, low, high, span);
        nonEmpty += !line.Inside(low, high, span).IsEmpty();
    }
    // The random cases must often cut to something, or the comparison
    // proves little.
    EXPECT_GT(nonEmpty, 200000 / 5);
}

// Where Start + Step·n does not fit in 64 bits the samples are not stepped
// to, and the division gives the cut.
TEST(FixedLine, ASampleBeyondSixtyFourBitsLeavesTheCutToTheDivision)
{
    const long long big = LLONG_MAX / 4;
    const struct {
        TFixedLine line;
        long long low, high;
        TSpan span;
    } cases[] = {
        {{0, big}, 0, big * 3, {-8, 1}},
        {{0, -big}, -big * 3, 1, {-8, 1}},
        {{LLONG_MAX - 10, 1LL << 40}, LLONG_MAX - 100, LLONG_MAX, {-3, 3}},
        {{LLONG_MIN + 10, -(1LL << 40)}, LLONG_MIN, LLONG_MIN + 100, {-3, 3}},
    };
    for (const auto& c : cases)
        ExpectSameCut(c.line, c.low, c.high, c.span);
}

} // namespace
