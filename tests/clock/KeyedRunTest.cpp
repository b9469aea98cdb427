#include "KeyedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The gathered loop against the plain one on random runs: every length up
// to a few gathers (so every tail), steps of both signs and of more and less
// than a pixel, from a picture a third of which is the key.
TEST(KeyedRun, TheGatheredLoopLeavesEveryPixelAsThePlainLoopDoes)
{
    const TKeyedRunDrawer wide = WideKeyedRunDrawer();
    if (!wide)
        GTEST_SKIP() << "this processor has no AVX-512 gathers";
    constexpr int Width = 37, Height = 23;
    constexpr std::uint32_t Key = 0x101010;
    std::mt19937 random(1217);
    std::vector<std::uint32_t> source(Width * Height);
    for (std::uint32_t& pixel : source)
        pixel = random() % 3 == 0 ? Key : random() & 0xFFFFFF;
    int keyed = 0, drawn = 0;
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
        // Guards on both sides catch a write past either end.
        std::vector<std::uint32_t> plain(count + 16, 0xABCDEF), gathered(count + 16, 0xABCDEF);
        TKeyedRun run{plain.data() + 8, count, source.data(), Width, Height, uStart, uStep, vStart, vStep, Key};
        DrawKeyedRunPortable(run);
        run.To = gathered.data() + 8;
        wide(run);
        ASSERT_EQ(gathered, plain) << "round " << round << " count " << count;
        for (long long i = 0; i < count; ++i)
            (plain[8 + i] == 0xABCDEF ? keyed : drawn) += 1;
    }
    // Both the key and the picture must have been met, or the comparison
    // proves little.
    EXPECT_GT(keyed, 1000);
    EXPECT_GT(drawn, 1000);
}

} // namespace
