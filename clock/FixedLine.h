#pragma once

#include <algorithm>

// The exact cut of a row of a turned draw: which of a row's pixels sample
// inside a range of source coordinates, in the fixed point the draw steps
// them in.

inline long long FloorDiv(long long a, long long b)   // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline long long CeilDiv(long long a, long long b)    // b > 0
{
    return -FloorDiv(-a, b);
}

// Columns or steps first..last, inclusive; empty when first > last.
struct TSpan {
    long long first, last;
    bool IsEmpty() const { return first > last; }
};

// One source coordinate along a row: Start + Step·n at the n-th pixel.
struct TFixedLine {
    long long Start, Step;

    // The n of span for which Low <= Start + Step·n < High, solved exactly.
    TSpan Inside(long long low, long long high, TSpan span) const
    {
        if (Step > 0) {
            span.first = std::max(span.first, CeilDiv(low - Start, Step));
            span.last = std::min(span.last, CeilDiv(high - Start, Step) - 1);
        } else if (Step < 0) {
            span.first = std::max(span.first, FloorDiv(Start - high, -Step) + 1);
            span.last = std::min(span.last, FloorDiv(Start - low, -Step));
        } else if (Start < low || Start >= high) {
            span.last = span.first - 1;
        }
        return span;
    }

    // The same, for a span whose ends lie a pixel or two outside the answer
    // at most, as a row's estimated span does: each end is stepped in,
    // testing each sample, and only a longer way is solved by division,
    // which costs more than the steps.
    TSpan InsideNear(long long low, long long high, TSpan span) const
    {
        constexpr int Walk = 3;
        if (Step == 0 || low >= high)
            return Inside(low, high, span);
        for (int walked = 0; span.first <= span.last; ++walked, ++span.first) {
            int side;
            if (walked == Walk || !SideAt(span.first, low, high, side))
                return Inside(low, high, span);
            if (side > 0)
                return TSpan{span.first, span.first - 1};
            if (side == 0)
                break;
        }
        for (int walked = 0; span.first <= span.last; ++walked, --span.last) {
            int side;
            if (walked == Walk || !SideAt(span.last, low, high, side))
                return Inside(low, high, span);
            if (side == 0)
                break;
        }
        return span;
    }

private:
    // Where the n-th sample lies: -1 on the side the samples come from, 0
    // inside, 1 on the side they go to. False when Start + Step·n does not
    // fit in 64 bits.
    bool SideAt(long long n, long long low, long long high, int& side) const
    {
        long long step, at;
        if (__builtin_mul_overflow(Step, n, &step) || __builtin_add_overflow(Start, step, &at))
            return false;
        const int below = at < low ? 1 : 0, above = at >= high ? 1 : 0;
        side = Step > 0 ? above - below : below - above;
        return true;
    }
};
