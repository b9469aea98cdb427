#pragma once

// What the benchmarks that set one figure beside another share: the figures
// must come from the same minutes of the machine, and each from its least
// disturbed repetition.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The machine is shared, and other work only ever makes a run slower: the
// fastest of several repetitions is the best estimate of what the code
// itself costs.
inline double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// Hands the arguments to the benchmark library with one put first: the
// machine's speed drifts over minutes, and a comparison is only fair between
// figures taken over the same minutes, so the repetitions of all the
// benchmarks run shuffled together, unless a later argument says otherwise.
// False when an argument is not the library's.
inline bool InitializeSideBySide(int argc, char** argv)
{
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleaved);
    int count = int(args.size());
    args.push_back(nullptr);   // the end, as argv has it
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}
