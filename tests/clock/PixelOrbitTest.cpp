/*
 * Checks the orbit arithmetic as pure functions, from screen side to radius, from seconds to step,
 * and from step and radius to an offset, with no window or clock.
 */
#include "PixelOrbit.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PixelOrbit, RadiusIsHalfAPercentOfTheShorterSide)
{
    // The fraction is dropped: 199 still gives 0, and 480 gives 2, not 2.4.
    for (const auto& [side, radius] : {std::pair{0, 0}, {199, 0}, {200, 1}, {480, 2}, {1080, 5}, {2160, 10}})
        EXPECT_EQ(OrbitRadius(side), radius) << side;
}

TEST(PixelOrbit, StepsComeOnceAMinuteFromTheEpoch)
{
    // Negative seconds round down, so -1 is in step -1; truncating would make step 0 last two
    // minutes.
    for (const auto& [seconds, step] : {std::pair{0LL, 0LL}, {59LL, 0LL}, {60LL, 1LL}, {-1LL, -1LL}, {-60LL, -1LL},
                                        {-61LL, -2LL}, {1798000000LL, 29966666LL}})
        EXPECT_EQ(OrbitStep(seconds), step) << seconds;
}

// From any step, a round visits every place within the radius once, one
// pixel along one axis at a time, and the next round starts where it began.
TEST(PixelOrbit, ARoundVisitsEveryPlaceOnceInStepsOfOnePixel)
{
    for (const int radius : {1, 2, 3, 5, 10}) {
        // Radius 1 gives 3 * 2 = 6 places; a closed path of one-pixel moves needs an even count,
        // which the full 3 by 3 square lacks.
        const long long round = (2LL * radius + 1) * 2 * radius;
        for (const long long first : {0LL, -7LL, 29966666LL}) {
            QSet<QPoint> seen;
            for (long long step = first; step < first + round; ++step) {
                const QPoint at = OrbitOffset(step, radius);
                EXPECT_LE(std::abs(at.x()), radius) << radius << " at " << step;
                EXPECT_LE(std::abs(at.y()), radius) << radius << " at " << step;
                const QPoint next = OrbitOffset(step + 1, radius);
                EXPECT_EQ((next - at).manhattanLength(), 1) << radius << " from " << step;
                seen.insert(at);
            }
            EXPECT_EQ(seen.size(), round) << radius << " from " << first << ": a place visited twice";
            EXPECT_EQ(OrbitOffset(first + round, radius), OrbitOffset(first, radius)) << radius;
        }
    }
}

TEST(PixelOrbit, NoRadiusKeepsTheCentredPlace)
{
    // The round's length formula gives 0 here, so it cannot serve as a divisor.
    for (const long long step : {0LL, 1LL, -5LL, 123456789LL})
        EXPECT_EQ(OrbitOffset(step, 0), QPoint(0, 0));
}

} // namespace
