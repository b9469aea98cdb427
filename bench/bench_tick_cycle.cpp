// What one tick costs the whole process while the sound device wakes for it:
// the device resumes, the tick starts, the device stays awake as the clock
// keeps it (the tick, the device's latency and a settle), then pauses and
// waits out the rest of a fifth of a second. The time is the process's CPU
// time, so the mixer thread's share counts. Beside it, the same cycle on a
// context made with the library's defaults, which run the output limiter
// over every mixed sample. The device is OpenAL's null backend unless
// ALSOFT_DRIVERS says otherwise: it mixes in real time and plays nowhere.

#include "SideBySide.h"
#include "TickDevice.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kCycle = 200ms;

void RunTicks(benchmark::State& state, bool tickContext)
{
    TickDevice device(tickContext);
    if (!device.Ready()) {
        state.SkipWithError("no sound device that pauses, or the tick is not on it");
        return;
    }
    for (auto _ : state) {
        device.WakeAndPlay();
        std::this_thread::sleep_for(device.Awake());
        device.Sleep();
        std::this_thread::sleep_for(kCycle - device.Awake());
    }
    state.counters["awake_ms"] = double(device.Awake().count());
}

void BM_TickOnTheLibrarysDefaultContext(benchmark::State& state)
{
    RunTicks(state, false);
}

void BM_TickOnTheClocksContext(benchmark::State& state)
{
    RunTicks(state, true);
}

void Cycles(benchmark::internal::Benchmark* benchmark)
{
    benchmark->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)->Iterations(25)->Repetitions(4);
    benchmark->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_TickOnTheLibrarysDefaultContext)->Apply(Cycles);
BENCHMARK(BM_TickOnTheClocksContext)->Apply(Cycles);

} // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    QCoreApplication app(argc, argv);
    if (!InitializeSideBySide(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
