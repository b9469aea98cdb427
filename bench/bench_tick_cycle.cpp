// What one tick costs the whole process while the sound device wakes for it:
// the device resumes, the tick starts, the device stays awake as the clock
// keeps it (the tick, the device's latency and a settle), then pauses and
// waits out the rest of a fifth of a second. The time is the process's CPU
// time, so the mixer thread's share counts. Beside it, the same cycle on a
// context made with the library's defaults, which run the output limiter
// over every mixed sample. The device is OpenAL's null backend unless
// ALSOFT_DRIVERS says otherwise: it mixes in real time and plays nowhere.

#include "SideBySide.h"
#include "TickContext.h"
#include "Wave.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kCycle = 200ms;
// As the clock's sound device adds past the latency before it sleeps.
constexpr auto kSettle = 15ms;

class TickDevice {
public:
    explicit TickDevice(bool tickContext)
    {
        m_device = alcOpenDevice(nullptr);
        if (!m_device || !alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device"))
            return;
        m_context = tickContext ? CreateTickContext(m_device) : alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context))
            return;
        m_pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
        m_resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
        LoadTick();
        m_awake = m_length + Latency() + kSettle;
        m_pause(m_device);
    }

    ~TickDevice()
    {
        if (m_context) {
            alDeleteSources(1, &m_source);
            alDeleteBuffers(1, &m_buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device)
            alcCloseDevice(m_device);
    }

    bool Ready() const { return m_pause && m_resume && m_source; }
    std::chrono::milliseconds Awake() const { return m_awake; }

    void Tick()
    {
        m_resume(m_device);
        alSourcePlay(m_source);
        std::this_thread::sleep_for(Awake());
        m_pause(m_device);
    }

private:
    void LoadTick()
    {
        QFile resource(QStringLiteral(":/assets/tick.wav"));
        if (!resource.open(QIODevice::ReadOnly))
            return;
        const TWave wave = ReadWave(resource.readAll());
        alGenBuffers(1, &m_buffer);
        alBufferData(m_buffer, AL_FORMAT_MONO16, wave.Samples.constData(), ALsizei(wave.Samples.size()),
                     ALsizei(wave.SamplesPerSec()));
        alGenSources(1, &m_source);
        alSourcei(m_source, AL_BUFFER, ALint(m_buffer));
        m_length = std::chrono::milliseconds(1000 * wave.Samples.size() / wave.BlockAlign() / wave.SamplesPerSec() + 1);
    }

    std::chrono::milliseconds Latency() const
    {
        const auto query = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(m_device, "alcGetInteger64vSOFT"));
        ALCint64SOFT latency = 0;
        if (query)
            query(m_device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
        return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(latency));
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCDEVICEPAUSESOFT m_pause = nullptr;
    LPALCDEVICERESUMESOFT m_resume = nullptr;
    ALuint m_buffer = 0, m_source = 0;
    std::chrono::milliseconds m_length{0};
    std::chrono::milliseconds m_awake{0};
};

void RunTicks(benchmark::State& state, bool tickContext)
{
    TickDevice device(tickContext);
    if (!device.Ready()) {
        state.SkipWithError("no sound device that pauses, or the tick is not on it");
        return;
    }
    for (auto _ : state) {
        device.Tick();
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
