#include "DXSound.h"
#include "DXWaveList.h"
#include "PlayTick.h"
#include "TickWave.h"
#include "WaveBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The ticks play on OpenAL's wave backend, which mixes in real time like a
// sound card and records what it played.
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

// The program's own tick, as the main window loads it from its resources.
class TickWave : public ::testing::Test {
protected:
    void SetUp() override { LoadTickWave(list); }
    TDXWaveList list;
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

std::vector<std::int16_t> SamplesOf(const QByteArray& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

// The tick as the clock plays it, second after second, on the device the
// main window opens: each second sounds the whole tick once, and the tick
// ends, so the device sleeps until the next.
TEST_F(TickWave, EachSecondSoundsTheWholeTickOnceAndEnds)
{
    TDXSound sound;
    TDXWaveList played;
    played.SetDXSound(&sound);
    LoadTickWave(played);
    sound.Loaded();
    ASSERT_TRUE(sound.Initialized()) << "the wave backend did not open";
    for (int second = 0; second < 3; ++second) {
        PlayTick(true, played);
        RunEventsFor(400);
    }
    sound.Finalize();
    const Recording recording = Backend().TakeRecording();
    ASSERT_TRUE(recording.opened);

    const std::vector<Click> clicks = Clicks(recording.samples);
    ASSERT_EQ(clicks.size(), 3u);
    // The device's resampler smooths the tick a little: it keeps most of
    // its energy and never gains any.
    const double onePlay = EnergyOfOnePlay(SamplesOf(list.Items.at(0)->Wave.Samples), 11025);
    for (const Click& click : clicks) {
        EXPECT_GT(click.energy / onePlay, 0.6) << "at sample " << click.start;
        EXPECT_LT(click.energy / onePlay, 1.1) << "at sample " << click.start;
    }
    // Asleep between the ticks, the device wrote nothing more.
    EXPECT_LT(recording.samples.size(), std::size_t(WaveBackend::kRate * 3 / 4));
}

TEST_F(TickWave, HoldsFortyMillisecondsOfMonoSixteenBitSamples)
{
    const TWave& wave = list.Items.at(0)->Wave;
    EXPECT_EQ(wave.Format.size(), 16);
    EXPECT_EQ(wave.FormatTag(), 1);
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.SamplesPerSec(), 11025u);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    EXPECT_EQ(wave.Samples.size(), 443 * 2);
}

TEST_F(TickWave, PeaksOnceNearFullScale)
{
    const QByteArray& samples = list.Items.at(0)->Wave.Samples;
    int loudestAt = 0;
    int loudest = 0;
    for (int i = 0; i < samples.size() / 2; ++i) {
        const int level = std::abs(int(qFromLittleEndian<qint16>(samples.constData() + 2 * i)));
        if (level > loudest) {
            loudest = level;
            loudestAt = i;
        }
    }
    EXPECT_EQ(loudestAt, 183);
    EXPECT_EQ(loudest, 31272);
}

} // namespace
