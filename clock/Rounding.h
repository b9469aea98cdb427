#pragma once

#include "Exception.h"

#include <cmath>

// Raised when a number has no integer to round to: not a number, infinite,
// or beyond 64 bits.
PENDRAL_DECLARE_ERROR(EInvalidOp, Exception);

// The clock's geometry rounds to the nearest integer with halves going to
// the even neighbour (64.5 gives 64, 53.5 gives 54), in extended precision,
// independent of the floating-point environment's rounding mode.
inline long long RoundHalfEven(long double x)
{
    if (!(std::fabs(x) < 9.2233720368547758e18L))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    const long double below = std::floor(x);
    const long double fraction = x - below;
    const long long lower = static_cast<long long>(below);
    if (fraction > 0.5L)
        return lower + 1;
    if (fraction < 0.5L)
        return lower;
    return lower % 2 == 0 ? lower : lower + 1;
}
