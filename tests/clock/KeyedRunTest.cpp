#include "KeyedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The part a run wrote, read from what it did to a row of guards: from the
// first pixel that changed to the last.
TWrittenPart ChangedPart(const std::vector<std::uint32_t>& row, long long count, std::uint32_t guard)
{
    TWrittenPart part{count, -1};
    for (long long i = 0; i < count; ++i) {
        if (row[8 + i] != guard) {
            part.First = std::min(part.First, i);
            part.Last = i;
        }
    }
    return part;
}

// The gathered loop against the plain one on random runs: every length up
// to a few gathers (so every tail), steps of both signs and of more and less
// than a pixel, from a picture a third of which is the key. Each tells the
// part of the row it changed. Without AVX-512 only the plain loop is run,
// and the test says it skipped the comparison.
TEST(KeyedRun, TheGatheredLoopLeavesEveryPixelAsThePlainLoopDoesAndBothTellThePartWritten)
{
    const TKeyedRunDrawer wide = WideKeyedRunDrawer();
    constexpr int Width = 37, Height = 23;
    constexpr std::uint32_t Key = 0x101010;
    std::mt19937 random(1217);
    std::vector<std::uint32_t> source(Width * Height);
    for (std::uint32_t& pixel : source)
        pixel = random() % 3 == 0 ? Key : random() & 0xFFFFFF;
    int keyed = 0, drawn = 0, writtenNothing = 0;
    for (int round = 0; round < 2000; ++round) {
        const long long count = 1 + random() % 40;
        // A start and step that keep every sample inside the picture.
        const long long uStep = (long long)(random() % 65536 - 32768) << 17;
        const long long vStep = (long long)(random() % 65536 - 32768) << 15;
        const long long uLow = std::min(0LL, uStep * (count - 1)), uHigh = std::max(0LL, uStep * (count - 1));
        const long long vLow = std::min(0LL, vStep * (count - 1)), vHigh = std::max(0LL, vStep * (count - 1));
        if (uHigh - uLow >= (long long)Width << 32 || vHigh - vLow >= (long long)Height << 32)
            continue;
        const auto upTo = [&](long long last) { return std::uniform_int_distribution<long long>(0, last)(random); };
        const long long uStart = -uLow + upTo(((long long)Width << 32) - 1 - (uHigh - uLow));
        const long long vStart = -vLow + upTo(((long long)Height << 32) - 1 - (vHigh - vLow));
        // Guards on both sides catch a write past either end; no picture
        // pixel has their top byte.
        constexpr std::uint32_t Guard = 0xFFABCDEF;
        std::vector<std::uint32_t> plain(count + 16, Guard), gathered(count + 16, Guard);
        TKeyedRun run{plain.data() + 8, count, source.data(), Width, Height, uStart, uStep, vStart, vStep, Key};
        const TWrittenPart plainPart = DrawKeyedRunPortable(run);
        const TWrittenPart changed = ChangedPart(plain, count, Guard);
        ASSERT_EQ(plainPart.First, changed.First) << "round " << round;
        ASSERT_EQ(plainPart.Last, changed.Last) << "round " << round;
        if (wide) {
            run.To = gathered.data() + 8;
            const TWrittenPart gatheredPart = wide(run);
            ASSERT_EQ(gathered, plain) << "round " << round << " count " << count;
            ASSERT_EQ(gatheredPart.First, changed.First) << "round " << round;
            ASSERT_EQ(gatheredPart.Last, changed.Last) << "round " << round;
        }
        for (long long i = 0; i < count; ++i)
            (plain[8 + i] == Guard ? keyed : drawn) += 1;
        writtenNothing += changed.First > changed.Last;
    }
    // Both the key and the picture must have been met, or the comparison
    // proves little; so must runs that wrote nothing.
    EXPECT_GT(keyed, 1000);
    EXPECT_GT(drawn, 1000);
    EXPECT_GT(writtenNothing, 5);
    if (!wide)
        GTEST_SKIP() << "the processor has no AVX-512: the gathered loop was not compared, only the plain one checked";
}

} // namespace
