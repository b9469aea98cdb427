#include "DXSound.h"
#include "DXWaveList.h"
#include "PlayTick.h"
#include "TickWave.h"
#include "RunTheLoop.h"
#include "WaveBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// OpenAL's ALSA backend on an ALSA device of the test's own; the library
// settles on its backend once per process, so this is a program of its own.
WaveBackend& Backend()
{
    static WaveBackend backend(WaveBackend::Device::AlsaFile);
    return backend;
}

class AlsaBackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Backend().UseInThisProcess(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AlsaBackendEnvironment);

// A pause of an ALSA device drops what it still holds, and the next sound
// comes back without its start: there the device stays awake, and each
// tick sounds whole.
TEST(AlsaDevice, StaysAwakeBetweenTicksAndPlaysEachOne)
{
    TDXSound sound;
    TDXWaveList list;
    list.SetDXSound(&sound);
    LoadTickWave(list);
    sound.Loaded();
    ASSERT_TRUE(sound.Initialized()) << "the ALSA device did not open";
    for (int i = 0; i < 3; ++i) {
        PlayTick(true, list);
        RunTheLoopFor(400);
        EXPECT_FALSE(sound.Asleep()) << "paused after tick " << i;
    }
    sound.Finalize();
    const Recording recording = Backend().TakeRecording();
    ASSERT_TRUE(recording.opened);
    const std::vector<Click> clicks = Clicks(recording.samples);
    ASSERT_EQ(clicks.size(), 3u);
    for (const Click& click : clicks)
        EXPECT_GT(click.peak, 20000) << "the click at sample " << click.start << " is not a whole tick";
}

} // namespace
