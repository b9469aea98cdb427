/*
 * Checks that RoundHalfEven takes the nearest integer, settles exact halves on the even neighbour,
 * and raises EInvalidOp where no integer can be given.
 */
#include "Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase {
    long double value;
    long long rounded;
};

std::ostream& operator<<(std::ostream& out, const RoundCase& c)
{
    // The narrowing to double affects only the printed value; the check itself uses the full long
    // double.
    return out << double(c.value);
}

class RoundHalfEven_ : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven_, GoesToTheNearestIntegerAndHalvesToTheEvenOne)
{
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().rounded);
}

// The values just beside 64.5 go to 65 and 64, which shows that the even rule is for exact ties
// alone.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEven_,
                         ::testing::Values(RoundCase{64.5L, 64}, RoundCase{53.5L, 54}, RoundCase{40.5L, 40},
                                           RoundCase{0.5L, 0}, RoundCase{1.5L, 2}, RoundCase{-0.5L, 0},
                                           RoundCase{-1.5L, -2}, RoundCase{-2.5L, -2}, RoundCase{130.95L, 131},
                                           RoundCase{38.39L, 38}, RoundCase{-3.7L, -4}, RoundCase{7.0L, 7},
                                           RoundCase{64.5000000001L, 65}, RoundCase{64.4999999999L, 64}));

TEST(RoundHalfEven, RaisesForANumberWithoutAnIntegerToRoundTo)
{
    EXPECT_THROW(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(RoundHalfEven(std::numeric_limits<long double>::infinity()), EInvalidOp);
    // 1e19 is finite but above the largest long long, about 9.22e18.
    EXPECT_THROW(RoundHalfEven(1e19L), EInvalidOp);
}

} // namespace
