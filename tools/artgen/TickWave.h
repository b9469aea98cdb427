#pragma once

#include <QByteArray>
#include <vector>

// The tick: one dry click of 443 samples at 11025 per second, 16-bit mono.
// Two damped ringing tones, a low one near 1.3 kHz for the body of the click
// and a high one near 4.6 kHz for its edge, under an envelope that swells
// over the first 16 ms to one sharp peak and dies away by 40 ms.
class TickWave {
public:
    static constexpr int kSampleRate = 11025;
    static constexpr int kSampleCount = 443;
    static constexpr int kPeakIndex = 183;
    static constexpr int kPeakValue = 31272;

    static std::vector<qint16> samples();
    // The complete RIFF WAVE file: a 16-byte "fmt " chunk, then "data".
    static QByteArray file();
};
