/*
 * Checks the tick sound as a file and as a signal. The header is compared field by field, then
 * tickSamples() decodes the 16-bit samples behind it for tests of the peak, the rise and fall in
 * level, and the spread over frequencies. The tests that index samples by position first assert
 * that there are kCount of them.
 */
#include "AssetFiles.h"
#include "ByteReader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr int kCount = 443;

std::vector<int> tickSamples()
{
    const QByteArray file = AssetFiles::bytes("tick.wav");
    ByteReader r(file, 44);
    std::vector<int> samples;
    // Stops when fewer than two bytes are left, so an odd last byte would be dropped and not read
    // as half a sample.
    while (r.remaining() >= 2)
        samples.push_back(r.s16le());
    return samples;
}

// Each field of the 44-byte header: offset, size, value.
struct HeaderField {
    int offset;
    int size;
    std::uint32_t number;
    const char* tag; // for the four-letter fields
};

// The sizes depend on each other: 443 samples of 2 bytes are 886 bytes of data, with the 44-byte
// header 930, and the RIFF size leaves out its first 8 bytes, giving 922. The byte rate 22050 is
// 11025 times 2.
const HeaderField kHeader[] = {
    {0, 4, 0, "RIFF"},   {4, 4, 922, nullptr},    {8, 4, 0, "WAVE"},    {12, 4, 0, "fmt "},
    {16, 4, 16, nullptr}, {20, 2, 1, nullptr},    {22, 2, 1, nullptr},  {24, 4, 11025, nullptr},
    {28, 4, 22050, nullptr}, {32, 2, 2, nullptr}, {34, 2, 16, nullptr}, {36, 4, 0, "data"},
    {40, 4, 886, nullptr},
};

TEST(TickWaveFile, HeaderIsThe44BytesOfA930ByteMono16BitPcmWave)
{
    const QByteArray file = AssetFiles::bytes("tick.wav");
    ASSERT_EQ(file.size(), 930);
    for (const HeaderField& f : kHeader) {
        // A new reader for each field keeps one failed read from spoiling the fields after it.
        ByteReader r(file, f.offset);
        if (f.tag) {
            EXPECT_EQ(r.tag4(), QByteArray(f.tag)) << "offset " << f.offset;
        } else {
            EXPECT_EQ(f.size == 2 ? r.u16le() : r.u32le(), f.number) << "offset " << f.offset;
        }
        EXPECT_TRUE(r.ok());
    }
}

TEST(TickWaveFile, PeaksOnceAtSample183With31272)
{
    const std::vector<int> s = tickSamples();
    ASSERT_EQ(int(s.size()), kCount);
    EXPECT_EQ(s[183], 31272);
    for (int n = 0; n < kCount; ++n)
        if (n != 183) {
            // The absolute value is compared, so a negative swing may not reach the peak's height
            // either.
            ASSERT_LT(std::abs(s[n]), 31272) << "sample " << n;
        }
}

// Mean of the absolute samples in [from, to); the range must not be empty, as its length is the
// divisor.
double meanLevel(const std::vector<int>& s, int from, int to)
{
    double sum = 0;
    for (int n = from; n < to; ++n)
        sum += std::abs(s[std::size_t(n)]);
    return sum / (to - from);
}

// Rises over the first 16 ms and is near silence by the end, 40 ms in.
TEST(TickWaveFile, SwellsToThePeakAndDiesAway)
{
    const std::vector<int> s = tickSamples();
    ASSERT_EQ(int(s.size()), kCount);
    const int ms = kRate / 1000;
    double previous = -1;
    // 11025 / 1000 is cut to 11 samples per millisecond, so a window has 44 samples. The windows
    // start at 0, 44, 88 and 132 and end at 176, just before the peak at 183.
    for (int window = 0; window + 4 * ms <= 176; window += 4 * ms) {
        const double level = meanLevel(s, window, window + 4 * ms);
        EXPECT_GT(level, previous) << "window at " << window;
        previous = level;
    }
    EXPECT_LT(meanLevel(s, 0, 8 * ms), 0.03 * 31272);
    EXPECT_LT(meanLevel(s, kCount - 4 * ms, kCount), 0.005 * 31272);
}

// Sums the squared Fourier magnitude at steps of 5 Hz, both limits included. The sum grows with
// the number of steps, so it has meaning only as a ratio to another sum taken with the same step.
double energyAround(const std::vector<int>& s, double low, double high)
{
    double energy = 0;
    for (double f = low; f <= high; f += 5.0) {
        double re = 0, im = 0;
        for (std::size_t n = 0; n < s.size(); ++n) {
            const double phase = 2 * M_PI * f * double(n) / kRate;
            re += s[n] * std::cos(phase);
            im -= s[n] * std::sin(phase);
        }
        energy += re * re + im * im;
    }
    return energy;
}

TEST(TickWaveFile, EnergyLiesMainlyAround1300And4600Hz)
{
    const std::vector<int> s = tickSamples();
    const double total = energyAround(s, 0, kRate / 2.0);
    const double bands = energyAround(s, 900, 1700) + energyAround(s, 4000, 5200);
    // The two bands hold 402 of the 1103 frequencies probed, so evenly spread energy would give
    // only about 0.36.
    EXPECT_GT(bands / total, 0.6);
}

} // namespace
