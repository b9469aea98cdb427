#include "TickWave.h"

#include "SeededNoise.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLowTone = 1300.0;
constexpr double kHighTone = 4600.0;

// Swells as a steep power toward the peak, so the click starts softly and
// strikes hard; after the peak each tone dies at its own rate, the high one
// faster, as a struck metal part does.
double swell(int n)
{
    return std::pow(double(n) / TickWave::kPeakIndex, 6.0);
}

double ringing(int n)
{
    const double t = double(n - TickWave::kPeakIndex) / TickWave::kSampleRate;
    // Both tones are at a crest at the peak, so no other sample can be louder.
    const double low = std::cos(2 * kPi * kLowTone * t);
    const double high = std::cos(2 * kPi * kHighTone * t);
    if (n <= TickWave::kPeakIndex)
        return swell(n) * (0.62 * low + 0.38 * high);
    return 0.62 * low * std::exp(-t / 0.0042) + 0.38 * high * std::exp(-t / 0.0021);
}

} // namespace

std::vector<qint16> TickWave::samples()
{
    // A trace of noise takes the electronic purity off the two tones; it is
    // held well below the level that could rival the peak.
    SeededNoise grit(0x71C4ull);
    std::vector<double> wave(kSampleCount);
    for (int n = 0; n < kSampleCount; ++n) {
        const double envelope = n <= kPeakIndex ? swell(n) : std::exp(-double(n - kPeakIndex) / 40.0);
        wave[std::size_t(n)] = ringing(n) + 0.03 * envelope * grit.signedUnit();
    }
    wave[kPeakIndex] = 1.0;

    std::vector<qint16> out(kSampleCount);
    for (int n = 0; n < kSampleCount; ++n) {
        const double scaled = std::round(wave[std::size_t(n)] * kPeakValue);
        out[std::size_t(n)] = qint16(std::clamp(scaled, -double(kPeakValue - 1), double(kPeakValue)));
    }
    return out;
}

QByteArray TickWave::file()
{
    const std::vector<qint16> pcm = samples();
    const quint32 dataSize = quint32(pcm.size() * sizeof(qint16));
    const quint16 blockAlign = 2;

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(4 + 8 + 16 + 8 + dataSize);
    s.writeRawData("WAVE", 4);
    s.writeRawData("fmt ", 4);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(kSampleRate) << quint32(kSampleRate * blockAlign)
      << blockAlign << quint16(16);
    s.writeRawData("data", 4);
    s << dataSize;
    for (qint16 v : pcm)
        s << v;
    return out;
}
