// The cost of the tick step as the timer handler pays it: from the timer
// event to the return of PlayTick, against the same event doing nothing.
// The device is OpenAL Soft's wave backend, which mixes in real time on its
// own thread as a sound card's backend does, so the start of a source pays
// the same locking against the mixer.

#include "DXSound.h"
#include "DXWaveList.h"
#include "PlayTick.h"
#include "TickWave.h"

#include <AL/al.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Stands in for the main window's timer handler: the event arrives, the
// tick step runs (or not), the handler returns.
class TimerTarget : public QObject {
public:
    explicit TimerTarget(TDXWaveList* list) : m_list(list) {}

protected:
    void timerEvent(QTimerEvent*) override
    {
        if (m_list)
            PlayTick(true, *m_list);
    }

private:
    TDXWaveList* m_list;
};

// Once a second the previous tick has long ended; the copies are stopped
// between iterations so each one meets the state a real second meets.
void EndEveryCopy(const TDXWaveList& list)
{
    for (const auto& item : list.Items)
        for (unsigned source : item->Copies())
            alSourceStop(source);
}

struct SoundRig {
    SoundRig()
    {
        QFile config(folder.filePath(QStringLiteral("alsoft.conf")));
        config.open(QIODevice::WriteOnly);
        config.write("[general]\ndrivers=wave\n[wave]\nfile=" + folder.filePath(QStringLiteral("played.wav")).toLocal8Bit() + "\n");
        config.close();
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", config.fileName().toLocal8Bit().constData(), 1);
        list.SetDXSound(&sound);
        LoadTickWave(list);
        sound.Loaded();
    }

    QTemporaryDir folder;
    TDXSound sound;
    TDXWaveList list;
};

SoundRig& Rig()
{
    static SoundRig rig;
    return rig;
}

void RunTimerEvents(benchmark::State& state, TDXWaveList* list)
{
    TimerTarget target(list);
    QTimerEvent event(1);
    for (auto _ : state) {
        QCoreApplication::sendEvent(&target, &event);
        state.PauseTiming();
        EndEveryCopy(Rig().list);
        state.ResumeTiming();
    }
}

void BM_TimerEventNoOp(benchmark::State& state)
{
    RunTimerEvents(state, nullptr);
}

void BM_TimerEventPlayTick(benchmark::State& state)
{
    if (!Rig().sound.Initialized() || !Rig().list.Items.at(0)->Ready()) {
        state.SkipWithError("the wave backend did not open, or the tick is not on it");
        return;
    }
    RunTimerEvents(state, &Rig().list);
    state.counters["copies"] = static_cast<double>(Rig().list.Items.at(0)->Copies().size());
}

BENCHMARK(BM_TimerEventNoOp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerEventPlayTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Rig();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
