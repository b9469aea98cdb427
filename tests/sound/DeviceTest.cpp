#include "DXSound.h"
#include "DXWaveList.h"
#include "PlayTick.h"
#include "WaveBackend.h"
#include "WaveImages.h"

#include <AL/al.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test of this program plays on OpenAL's wave backend, which mixes in
// real time like a sound card and records what it played.
const WaveBackend& Backend()
{
    static const WaveBackend backend;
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
        still.Restore();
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

// What the device played, read back from the backend's file once it closed.
class Recorded : public OpenDevice {
protected:
    std::vector<std::int16_t> StopAndRead()
    {
        sound.Finalize();
        return ReadRecording(Backend().OutputPath());
    }
};

TEST_F(Recorded, EachPlayTickSoundsOneClick)
{
    // The clicks lie in the recording as far apart as the calls were made.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> calls;
    for (int i = 0; i < 3; ++i) {
        calls.push_back(clock.nsecsElapsed() / 1e9);
        PlayTick(true, list);
        QThread::msleep(300);
    }
    const std::vector<std::int16_t> samples = StopAndRead();
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(LoudestSample(samples), 8000) << "the click is played at full level";
    const std::vector<double> clicks = ClickTimes(samples);
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_NEAR(clicks[1] - clicks[0], calls[1] - calls[0], 0.06);
    EXPECT_NEAR(clicks[2] - clicks[1], calls[2] - calls[1], 0.06);
}

TEST_F(Recorded, SoundOffPlaysNothing)
{
    for (int i = 0; i < 3; ++i) {
        PlayTick(false, list);
        QThread::msleep(100);
    }
    const std::vector<std::int16_t> samples = StopAndRead();
    ASSERT_FALSE(samples.empty()) << "the device ran and recorded";
    EXPECT_EQ(LoudestSample(samples), 0);
    EXPECT_TRUE(Tick().Copies().empty());
}

TEST_F(Recorded, AMissingTickIsAbsorbed)
{
    TDXWaveList other;
    other.SetDXSound(&sound);
    other.Add(QStringLiteral("tock"), ReadWave(TickImage()));
    PlayTick(true, other);
    QThread::msleep(100);
    const std::vector<std::int16_t> samples = StopAndRead();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(LoudestSample(samples), 0);
}

} // namespace
