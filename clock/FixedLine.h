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

    // The same, solved without a division: a floating-point guess of where
    // the samples come in and where they go out, given the step's inverse,
    // lies within a step or two of each, and three tests of the samples there
    // settle it. Where the samples or the span are too large for the guess
    // to be that close, the division gives the cut.
    [[gnu::always_inline]] TSpan InsideGuessed(long long low, long long high, TSpan span, double inverse) const
    {
        constexpr long long Limit = 1LL << 61, StepLimit = 1LL << 46, SpanLimit = 1LL << 15;
        if (Step == 0 || Step >= StepLimit || Step <= -StepLimit || Start > Limit || Start < -Limit || low < -Limit
            || high > Limit || low >= high || span.first < -SpanLimit || span.last > SpanLimit || span.IsEmpty())
            return Inside(low, high, span);
        const long long in = FirstPast(Step > 0 ? low : high, span, inverse);
        const long long out = FirstPast(Step > 0 ? high : low, span, inverse);
        return TSpan{std::max(span.first, in), std::min(span.last, out - 1)};
    }

private:
    // The first n whose sample lies at or past edge, in the direction the
    // samples go: the guess lies within a step or two of it, in a span small
    // enough for every sample tested to fit in 64 bits.
    [[gnu::always_inline]] long long FirstPast(long long edge, TSpan span, double inverse) const
    {
        const double guess = std::clamp(double(edge - Start) * inverse, double(span.first - 2), double(span.last + 2));
        long long n = (long long)guess - 1;
        n += !IsPast(n, edge);
        n += !IsPast(n, edge);
        n += !IsPast(n, edge);
        return n;
    }

    [[gnu::always_inline]] bool IsPast(long long n, long long edge) const
    {
        const long long at = Start + n * Step;
        return Step > 0 ? at >= edge : at < edge;
    }
};
