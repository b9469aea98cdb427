#pragma once

#include <cstdint>

// One row's run of a keyed turned draw: the n-th of count pixels takes the
// source pixel at column (uStart + n·uStep) >> 32 of row (vStart + n·vStep)
// >> 32, unless that pixel is the key, where the destination is left alone.
// Every sample must lie inside the source; the caller has cut the run so.
struct TKeyedRun {
    std::uint32_t* To;
    long long Count;
    const std::uint32_t* Source;
    long long SourceStride, SourceRows;
    long long UStart, UStep, VStart, VStep;
    std::uint32_t Key;
};

// The part of a run a draw wrote: from the first pixel that did not take the
// key to the last, counted from the run's start; First > Last when every
// pixel took it. A keyed hand's run crosses key on both sides of the rod,
// and only the part written need be put back or shown again.
struct TWrittenPart {
    long long First, Last;
};

// Draws the run with the widest vector gathers the processor has.
TWrittenPart DrawKeyedRun(const TKeyedRun& run);

// The plain loop, one pixel at a time.
TWrittenPart DrawKeyedRunPortable(const TKeyedRun& run);

// The loop in 8-pixel gathers on a processor with AVX-512, or null on any
// other. Every pixel ends as the plain loop leaves it, and the part written
// is the same.
using TKeyedRunDrawer = TWrittenPart (*)(const TKeyedRun& run);
TKeyedRunDrawer WideKeyedRunDrawer();

// Copies count pixels from one row to another, leaving the destination alone
// where the source holds the key: a keyed picture already scaled or turned,
// written back.
void CopyKeyedRow(std::uint32_t* to, const std::uint32_t* from, long long count, std::uint32_t key);
