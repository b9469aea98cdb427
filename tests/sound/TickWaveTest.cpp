/*
 * Loads the tick into a fresh list for each test and pins its format, length and peak, so a
 * changed or wrongly decoded wave fails.
 */
#include "DXWaveList.h"
#include "TickWave.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The program's own tick, as the main window loads it from its resources.
class TickWave : public ::testing::Test {
protected:
    void SetUp() override { LoadTickWave(list); }
    TDXWaveList list;
};

TEST_F(TickWave, HoldsFortyMillisecondsOfMonoSixteenBitSamples)
{
    const TWave& wave = list.Items.at(0)->Wave;
    EXPECT_EQ(wave.Format.size(), 16);
    EXPECT_EQ(wave.FormatTag(), 1);
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.SamplesPerSec(), 11025u);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    // 443 samples of two bytes are 886 bytes, and 443 / 11025 Hz gives about 40.2 ms.
    EXPECT_EQ(wave.Samples.size(), 443 * 2);
}

TEST_F(TickWave, PeaksOnceNearFullScale)
{
    const QByteArray& samples = list.Items.at(0)->Wave.Samples;
    int loudestAt = 0;
    int loudest = 0;
    for (int i = 0; i < samples.size() / 2; ++i) {
        const int level = std::abs(int(qFromLittleEndian<qint16>(samples.constData() + 2 * i)));
        // Strictly greater, so the first of equally loud samples keeps its index.
        if (level > loudest) {
            loudest = level;
            loudestAt = i;
        }
    }
    EXPECT_EQ(loudestAt, 183);
    // About 95 % of the 16-bit maximum, 32767.
    EXPECT_EQ(loudest, 31272);
}

} // namespace
