#include "FixedLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>

namespace {

void ExpectSameCut(const TFixedLine& line, long long low, long long high, TSpan span)
{
    const TSpan solved = line.Inside(low, high, span);
    const TSpan stepped = line.InsideGuessed(low, high, span, 1 / double(line.Step));
    ASSERT_EQ(stepped.IsEmpty(), solved.IsEmpty())
        << "start " << line.Start << " step " << line.Step << " range " << low << ".." << high << " span "
        << span.first << ".." << span.last;
    if (!solved.IsEmpty()) {
        ASSERT_EQ(stepped.first, solved.first) << "start " << line.Start << " step " << line.Step;
        ASSERT_EQ(stepped.last, solved.last) << "start " << line.Start << " step " << line.Step;
    }
}

// The guessed cut is the division's, whatever the span: ends a pixel or two
// off the samples' range or far from it, already inside, or the whole span
// outside on either side; steps of both signs, of less and more than a
// source pixel, of a few fixed-point units, near the largest a guess takes,
// and none; spans up to and past the longest a guess takes.
TEST(FixedLine, TheGuessedCutIsTheDivisionsForAnySpan)
{
    constexpr long long One = 1LL << 32;
    std::mt19937_64 random(1812);
    const auto between = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    const auto stepOfKind = [&](int kind) {
        switch (kind) {
        case 0: return 0LL;
        case 1: return between(-64, 64);                         // a few units: the row barely moves
        case 2: return between(-(1LL << 46) + 1, (1LL << 46) - 1);   // up to the largest guessed
        case 3: return between(-(1LL << 50), (1LL << 50));       // past it: the division
        default: return between(-8 * One, 8 * One);
        }
    };
    int nonEmpty = 0;
    constexpr int Rounds = 300000;
    for (int round = 0; round < Rounds; ++round) {
        const long long step = stepOfKind(round % 10);
        const TFixedLine line{between(-200 * One, 200 * One) + between(-(1LL << 20), 1LL << 20), step};
        const long long first = round % 7 == 0 ? between(-40000, 40000) : between(-40, 40);
        const TSpan span{first, first + (round % 5 == 0 ? between(-1, 40000) : between(-1, 400))};
        long long low = between(-100, 100) * One, high = low + between(-2, 60) * One;
        // Often an edge a unit either side of a sample in the span, where
        // the guess is closest to being wrong.
        if (round % 3 == 0 && step != 0 && step > -(1LL << 46) && step < (1LL << 46)) {
            const auto nearSample = [&] { return line.Start + between(span.first, span.last + 1) * step + between(-1, 1); };
            low = nearSample();
            high = round % 2 ? nearSample() : low + between(1, 60) * One;
            if (low > high)
                std::swap(low, high);
        }
        ExpectSameCut(line, low, high, span);
        nonEmpty += !line.Inside(low, high, span).IsEmpty();
    }
    // The random cases must often cut to something, or the comparison
    // proves little.
    EXPECT_GT(nonEmpty, Rounds / 5);
}

// Where Start + Step·n may not fit in 64 bits no sample is tested, and the
// division gives the cut.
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
