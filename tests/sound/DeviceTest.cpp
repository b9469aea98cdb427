#include "DXSound.h"
#include "DXWaveList.h"
#include "EarlyDevice.h"
#include "PlayTick.h"
#include "TickWave.h"
#include "WaveBackend.h"
#include "WaveImages.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string_view>

#include <dlfcn.h>

// The device's pause as the library gives it out, with a way to make it fail
// as the library reports a failure: the device stays awake and has an error.
// This program's own alcGetProcAddress comes before the library's for every
// caller, the sound component's included.
namespace {
bool g_pauseFails = false;

void ALC_APIENTRY FailablePause(ALCdevice* device)
{
    using Pause = void(ALC_APIENTRY*)(ALCdevice*);
    static const auto realPause = reinterpret_cast<Pause>(
        reinterpret_cast<decltype(&alcGetProcAddress)>(dlsym(RTLD_NEXT, "alcGetProcAddress"))(device, "alcDevicePauseSOFT"));
    if (!g_pauseFails) {
        realPause(device);
        return;
    }
    ALCint ignored = 0;
    alcGetIntegerv(device, 0, 1, &ignored);   // no such query: ALC_INVALID_ENUM on the device
}
} // namespace

ALCvoid* ALC_APIENTRY alcGetProcAddress(ALCdevice* device, const ALCchar* name)
{
    if (name && std::string_view(name) == "alcDevicePauseSOFT")
        return reinterpret_cast<ALCvoid*>(&FailablePause);
    static const auto real = reinterpret_cast<decltype(&alcGetProcAddress)>(dlsym(RTLD_NEXT, "alcGetProcAddress"));
    return real(device, name);
}

namespace {

// Every test of this program plays on OpenAL's wave backend, which mixes in
// real time like a sound card and records what it played.
WaveBackend& Backend()
{
    static WaveBackend backend;
    return backend;
}

class WaveBackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Backend().UseInThisProcess(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

ALint State(unsigned source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

float SecondsPlayed(unsigned source)
{
    float offset = 0;
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    return offset;
}

// Polls the mixer, which runs on its own thread; false when the condition
// did not come true within a generous time.
template <class Condition>
bool Eventually(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

bool AllEnded(const TWaveCollectionItem& item)
{
    for (unsigned source : item.Copies())
        if (State(source) == AL_PLAYING)
            return false;
    return true;
}

// The main window's two sound components, wired as the window wires them:
// the list attached, the tick added, then the device opened on load.
class OpenDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetDXSound(&sound);
        list.Add(QStringLiteral("tick"), ReadWave(TickImage()));
        sound.Loaded();
        ASSERT_TRUE(sound.Initialized()) << "the wave backend did not open";
    }

    TWaveCollectionItem& Tick() { return Find(list.Items, QStringLiteral("tick")); }

    TDXSound sound;
    TDXWaveList list;
};

TEST_F(OpenDevice, LoadingOpensTheDeviceAndReadiesTheWaves)
{
    EXPECT_TRUE(Tick().Ready());
    sound.Finalize();
    EXPECT_FALSE(sound.Initialized());
    EXPECT_FALSE(Tick().Ready());
    EXPECT_NO_THROW(Tick().Play(false));
    EXPECT_TRUE(Tick().Copies().empty());
}

TEST_F(OpenDevice, PlayWithoutWaitReturnsWhileTheTickSounds)
{
    Tick().Play(false);
    ASSERT_EQ(Tick().Copies().size(), 1u);
    EXPECT_EQ(State(Tick().Copies()[0]), AL_PLAYING);
}

TEST_F(OpenDevice, PlayWithWaitReturnsOnceTheTickHasEnded)
{
    Tick().Play(true);
    ASSERT_EQ(Tick().Copies().size(), 1u);
    EXPECT_EQ(State(Tick().Copies()[0]), AL_STOPPED);
}

TEST_F(OpenDevice, ATickAskedForWhileOneSoundsStartsASecondCopy)
{
    Tick().Play(false);
    Tick().Play(false);
    const std::vector<unsigned> copies = Tick().Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_EQ(State(copies[0]), AL_PLAYING);
    EXPECT_EQ(State(copies[1]), AL_PLAYING);
}

TEST_F(OpenDevice, AFinishedCopyIsUsedAgainBeforeANewOneIsMade)
{
    Tick().Play(false);
    Tick().Play(false);
    ASSERT_TRUE(Eventually([&] { return AllEnded(Tick()); }));

    Tick().Play(false);
    const std::vector<unsigned> copies = Tick().Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(State(copies[0]), AL_PLAYING);
    EXPECT_EQ(State(copies[1]), AL_STOPPED);
}

TEST_F(OpenDevice, EveryCopyPlaysTheOneBufferOnTheDevice)
{
    Tick().Play(false);
    Tick().Play(false);
    const std::vector<unsigned> copies = Tick().Copies();
    ASSERT_EQ(copies.size(), 2u);
    ALint first = 0, second = 0;
    alGetSourcei(copies[0], AL_BUFFER, &first);
    alGetSourcei(copies[1], AL_BUFFER, &second);
    EXPECT_NE(first, 0);
    EXPECT_EQ(first, second);
}

TEST_F(OpenDevice, WithoutALimitEveryOverlappingTickGetsACopy)
{
    for (int i = 0; i < 5; ++i)
        Tick().Play(false);
    EXPECT_EQ(Tick().Copies().size(), 5u);
}

TEST_F(OpenDevice, AtTheLimitTheOldestCopyStartsOver)
{
    // Two seconds of sound, so that no copy ends during the test.
    TWaveCollectionItem& hum = list.Add(QStringLiteral("hum"), ReadWave(TickImage(ClickSamples(22050))));
    hum.MaxPlayingCount = 2;
    hum.Play(false);
    const unsigned oldest = hum.Copies().at(0);
    ASSERT_TRUE(Eventually([&] { return SecondsPlayed(oldest) > 0.05f; }));
    hum.Play(false);
    const unsigned newer = hum.Copies().at(1);
    ASSERT_TRUE(Eventually([&] { return SecondsPlayed(newer) > 0.05f; }));

    hum.Play(false);
    EXPECT_EQ(hum.Copies().size(), 2u);
    EXPECT_EQ(State(oldest), AL_PLAYING);
    EXPECT_LT(SecondsPlayed(oldest), SecondsPlayed(newer));
}

TEST_F(OpenDevice, AWaveWithoutSamplesIsNeverReady)
{
    TWaveCollectionItem& mute = list.Add(QStringLiteral("mute"), ReadWave(RiffImage(Chunk("fmt ", PcmFormat(1, 11025, 16)))));
    EXPECT_FALSE(mute.Ready());
    EXPECT_NO_THROW(mute.Play(false));
    EXPECT_TRUE(mute.Copies().empty());
}

TEST_F(OpenDevice, AFormatTheDeviceCannotHoldFailsEachPlay)
{
    TWaveCollectionItem& deep = list.Add(QStringLiteral("deep"),
                                         ReadWave(RiffImage(Chunk("fmt ", PcmFormat(1, 11025, 24)) + Chunk("data", QByteArray(30, '\1')))));
    EXPECT_FALSE(deep.Ready());
    try {
        deep.Play(false);
        FAIL() << "the play went through";
    } catch (const EDirectSoundBufferError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Sound Buffer cannot be made"));
    }
    EXPECT_TRUE(Tick().Ready()) << "one wave the device cannot hold leaves the others alone";
}

TEST_F(OpenDevice, ABufferThatCannotBeFilledStaysSilent)
{
    // A rate of 0 samples per second is a format OpenAL knows with a rate it
    // refuses: the buffer is made, but the samples never go into it.
    TWaveCollectionItem& still = list.Add(QStringLiteral("still"),
                                          ReadWave(RiffImage(Chunk("fmt ", PcmFormat(1, 0, 16)) + Chunk("data", SampleBytes(ClickSamples())))));
    ASSERT_TRUE(still.Ready());
    try {
        still.Restore(&sound);
        FAIL() << "the samples went into the buffer";
    } catch (const EDirectSoundBufferError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Sound Buffer cannot be locked"));
    }
    EXPECT_NO_THROW(still.Play(false));
    ASSERT_EQ(still.Copies().size(), 1u);
    ALint buffer = 0;
    ALint size = -1;
    alGetSourcei(still.Copies()[0], AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    EXPECT_EQ(size, 0);
}

TEST_F(OpenDevice, ReopeningPutsTheSamplesBackOnTheDevice)
{
    sound.Initialize();
    ASSERT_TRUE(sound.Initialized());
    EXPECT_TRUE(Tick().Ready());
    Tick().Play(false);
    EXPECT_EQ(State(Tick().Copies().at(0)), AL_PLAYING);
}

// The tick plays alone and dry: the device mixes it without the output
// limiter and with no effect sends, however the window came by the device.
void ExpectAPlainMix()
{
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(device, nullptr);
    ALCint limiter = -1;
    ALCint sends = -1;
    alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    EXPECT_EQ(limiter, ALC_FALSE);
    EXPECT_EQ(sends, 0);
}

TEST_F(OpenDevice, TheDeviceMixesWithoutLimiterOrEffectSends)
{
    ExpectAPlainMix();
    sound.Initialize();
    ExpectAPlainMix();
}

TEST(EarlyOpen, TheDeviceOpenedAtTheTopOfTheProgramMixesTheSame)
{
    StartOpeningSoundDevice();
    TDXSound sound;
    sound.Loaded();
    // A device still opening as the window loads is taken from the loop.
    const QDeadlineTimer deadline(5000);
    while (!sound.Initialized() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(sound.Initialized());
    EXPECT_FALSE(TakeEarlySoundDevice().has_value()) << "the window did not take the early device";
    ExpectAPlainMix();
}

TEST(WaveListWiring, AListAttachedToAnOpenDeviceIsReadyAtOnce)
{
    TDXSound sound;
    sound.Loaded();
    ASSERT_TRUE(sound.Initialized());
    TDXWaveList list;
    list.Add(QStringLiteral("tick"), ReadWave(TickImage()));
    EXPECT_FALSE(list.Items[0]->Ready());
    list.SetDXSound(&sound);
    EXPECT_TRUE(list.Items[0]->Ready());
    list.SetDXSound(nullptr);
    EXPECT_FALSE(list.Items[0]->Ready());
}

TEST(WaveListWiring, TheDeviceGoingFirstTakesTheWavesWithIt)
{
    auto sound = std::make_unique<TDXSound>();
    TDXWaveList list;
    list.SetDXSound(sound.get());
    list.Add(QStringLiteral("tick"), ReadWave(TickImage()));
    sound->Loaded();
    list.Items[0]->Play(false);
    sound.reset();
    EXPECT_EQ(list.DXSound(), nullptr);
    EXPECT_FALSE(list.Items[0]->Ready());
    EXPECT_TRUE(list.Items[0]->Copies().empty());
}

TEST(WaveListWiring, WithoutAutoInitializeLoadingLeavesTheDeviceClosed)
{
    TDXSound sound;
    sound.AutoInitialize = false;
    sound.Loaded();
    EXPECT_FALSE(sound.Initialized());
}

// What the device played, read back once it closed.
class Recorded : public OpenDevice {
protected:
    Recording StopAndRead()
    {
        sound.Finalize();
        return Backend().TakeRecording();
    }
};

// Lets the event loop run, as the program's does between two seconds.
void RunEventsFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

TEST_F(Recorded, EachPlayTickSoundsOneClickAndTheDeviceSleepsBetween)
{
    constexpr int kApartMs = 500;
    EXPECT_TRUE(sound.Asleep()) << "nothing sounds yet";
    QElapsedTimer clock;
    clock.start();
    std::vector<double> calls;
    for (int i = 0; i < 3; ++i) {
        calls.push_back(clock.nsecsElapsed() / 1e9);
        PlayTick(true, list);
        EXPECT_FALSE(sound.Asleep()) << "tick " << i;
        RunEventsFor(kApartMs);
        EXPECT_TRUE(sound.Asleep()) << "after tick " << i;
    }
    const Recording recording = StopAndRead();
    ASSERT_TRUE(recording.opened);

    // Each play is one tick at full level: not two started together, nor
    // one a moment after another.
    const std::vector<Click> clicks = Clicks(recording.samples);
    ASSERT_EQ(clicks.size(), 3u);
    const double onePlay = EnergyOfOnePlay(ClickSamples(), 11025);
    for (const Click& click : clicks) {
        // The device's resampler smooths the click a little, so it keeps
        // most of its energy and never gains any; two clicks together, even
        // clipped, hold far more.
        EXPECT_GT(click.energy / onePlay, 0.6) << "at sample " << click.start;
        EXPECT_LT(click.energy / onePlay, 1.1) << "at sample " << click.start;
        EXPECT_GT(click.peak, 20000);
    }
    // Asleep, the device wrote nothing: the recording holds the ticks, not
    // the second and more that passed.
    EXPECT_LT(recording.samples.size(), std::size_t(WaveBackend::kRate * 3 / 4));
    // And the ticks sounded as far apart as they were asked for, give or
    // take a mixing step and a busy machine.
    const std::vector<double> heard = TimesHeard(recording, clicks);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[1] - heard[0], calls[1] - calls[0], 0.1);
    EXPECT_NEAR(heard[2] - heard[1], calls[2] - calls[1], 0.1);
}

// How far behind the mixer the device plays, as it reports it.
std::chrono::nanoseconds DeviceLatency()
{
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    const auto query = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT latency = 0;
    if (query)
        query(device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    return std::chrono::nanoseconds(latency);
}

// The tick's end leaves the device its latency after the mixer played it,
// and the timer that pauses the device may fire late or, being coarse, a
// little early: the device sleeps only some 15 ms past that end, so the end
// is never cut off.
TEST_F(OpenDevice, TheDeviceSleepsOnlyOnceTheTickHasPlayedOut)
{
    ASSERT_TRUE(sound.Asleep());
    QElapsedTimer clock;
    clock.start();
    PlayTick(true, list);
    ASSERT_FALSE(sound.Asleep());
    const QDeadlineTimer deadline(2000);
    while (!sound.Asleep() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const std::chrono::nanoseconds slept(clock.nsecsElapsed());
    ASSERT_TRUE(sound.Asleep()) << "the device never slept again";
    const std::chrono::nanoseconds playedOut = Tick().Wave.Length() + DeviceLatency();
    // A coarse timer fires within 5% of its time.
    EXPECT_GE(slept, (playedOut + std::chrono::milliseconds(15)) * 95 / 100)
        << "slept " << slept.count() / 1e6 << " ms after the play, the tick played out after "
        << playedOut.count() / 1e6 << " ms";
}

// A device whose pause fails stays awake, and is asked to pause again after
// the next sound.
TEST_F(Recorded, APauseThatFailsIsTriedAgainAfterTheNextTick)
{
    g_pauseFails = true;
    PlayTick(true, list);
    RunEventsFor(400);
    g_pauseFails = false;
    EXPECT_FALSE(sound.Asleep()) << "taken for asleep though its pause failed";
    PlayTick(true, list);
    RunEventsFor(400);
    EXPECT_TRUE(sound.Asleep()) << "the pause was not tried again";
    // Awake, the device went on writing silence for the whole first 400 ms.
    const Recording recording = StopAndRead();
    ASSERT_TRUE(recording.opened);
    EXPECT_GT(recording.samples.size(), std::size_t(WaveBackend::kRate * 3 / 10));
    EXPECT_EQ(Clicks(recording.samples).size(), 2u);
}

TEST_F(Recorded, SoundOffPlaysNothingAndTheDeviceSleeps)
{
    for (int i = 0; i < 3; ++i) {
        PlayTick(false, list);
        RunEventsFor(100);
        EXPECT_TRUE(sound.Asleep());
    }
    const Recording recording = StopAndRead();
    ASSERT_TRUE(recording.opened) << "the device opened";
    // What the device mixed while it was being opened, and nothing since.
    EXPECT_LT(recording.samples.size(), std::size_t(WaveBackend::kRate / 4));
    EXPECT_EQ(LoudestSample(recording.samples), 0);
    EXPECT_TRUE(Tick().Copies().empty());
}

TEST_F(Recorded, AMissingTickIsAbsorbed)
{
    TDXWaveList other;
    other.SetDXSound(&sound);
    other.Add(QStringLiteral("tock"), ReadWave(TickImage()));
    PlayTick(true, other);
    RunEventsFor(100);
    const Recording recording = StopAndRead();
    ASSERT_TRUE(recording.opened);
    EXPECT_EQ(LoudestSample(recording.samples), 0);
}

// The program's own tick as the main window loads it, played second after
// second as the clock plays it: each second sounds the whole tick once, and
// the tick ends, so the device sleeps until the next.
TEST(ProgramsTick, EachSecondSoundsTheWholeTickOnceAndEnds)
{
    TDXSound sound;
    TDXWaveList list;
    list.SetDXSound(&sound);
    LoadTickWave(list);
    sound.Loaded();
    ASSERT_TRUE(sound.Initialized()) << "the wave backend did not open";
    for (int second = 0; second < 3; ++second) {
        PlayTick(true, list);
        RunEventsFor(400);
    }
    sound.Finalize();
    const Recording recording = Backend().TakeRecording();
    ASSERT_TRUE(recording.opened);

    const std::vector<Click> clicks = Clicks(recording.samples);
    ASSERT_EQ(clicks.size(), 3u);
    const QByteArray& bytes = list.Items.at(0)->Wave.Samples;
    std::vector<std::int16_t> tick(bytes.size() / 2);
    for (std::size_t i = 0; i < tick.size(); ++i)
        tick[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    const double onePlay = EnergyOfOnePlay(tick, 11025);
    for (const Click& click : clicks) {
        EXPECT_GT(click.energy / onePlay, 0.6) << "at sample " << click.start;
        EXPECT_LT(click.energy / onePlay, 1.1) << "at sample " << click.start;
    }
    // Asleep between the ticks, the device wrote nothing more.
    EXPECT_LT(recording.samples.size(), std::size_t(WaveBackend::kRate * 3 / 4));
}

} // namespace
