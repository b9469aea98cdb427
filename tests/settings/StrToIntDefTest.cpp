/*
 * Runs one table of texts through StrToIntDef, each paired with the integer it must give, or with
 * nothing when the caller's default must come back. The single test walks the rows and puts
 * Fallback in place of a missing number, so accepted and refused texts share one comparison.
 */
#include "StrToIntDef.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

struct IntegerCase {
    const char* text;
    std::optional<int> number;   // nothing: not an integer, the default is taken
};

// Hexadecimal, after 0x, x or $, may fill all 32 bits and wraps to a negative: $FFFFFFFF is -1,
// while $100000000 needs a 33rd bit and is refused. Decimal must fit a signed int, so 2147483648
// is refused. Blanks may lead but not trail.
const IntegerCase IntegerCases[] = {
    {"0", 0},
    {"1", 1},
    {"2", 2},
    {"-1", -1},
    {"+1", 1},
    {"-0", 0},
    {"+0", 0},
    {"007", 7},
    {"00000000000000000000000000", 0},
    {"0x0", 0},
    {"0X0", 0},
    {"$0", 0},
    {"x0", 0},
    {"X0", 0},
    {"0x10", 16},
    {"$fF", 255},
    {"-$10", -16},
    {"+0x7fffffff", INT_MAX},
    {"$80000000", INT_MIN},
    {"$FFFFFFFF", -1},
    {"$000000000001", 1},
    {"$100000000", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"0x1g", std::nullopt},
    {"$-1", std::nullopt},
    {"0$1", std::nullopt},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967296", std::nullopt},
    {"99999999999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"true", std::nullopt},
    {"false", std::nullopt},
    {"yes", std::nullopt},
    {"on", std::nullopt},
    {"  0", 0},
    {"\t-3", -3},
    {" \t 0x0", 0},
    {"0 ", std::nullopt},
    {" 0 ", std::nullopt},
    {"- 1", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"1e3", std::nullopt},
    {"0.0", std::nullopt},
    {"1,0", std::nullopt},
    {"0b1", std::nullopt},
    {"\"0\"", std::nullopt},
    {"\xd9\xa3", std::nullopt},   // ARABIC-INDIC DIGIT THREE, in UTF-8: no digit here
};

// A default no case can give, so that falling back shows.
constexpr int Fallback = 424242;

TEST(StrToIntDef, FollowsTheIntegerRule)
{
    for (const IntegerCase& c : IntegerCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), Fallback), c.number.value_or(Fallback));
    }
}

} // namespace
