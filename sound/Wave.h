#pragma once

#include "SoundErrors.h"

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <cstdint>

// One wave as the sound device takes it: the format record exactly as the
// "fmt " chunk holds it (16 bytes for plain PCM, more for extended formats)
// and the sample bytes of the "data" chunk. A wave without a "data" chunk has
// no samples and never sounds.
struct TWave {
    QByteArray Format;
    QByteArray Samples;

    bool HasSamples() const { return !Samples.isEmpty(); }

    // The fields of the format record, decoded from its little-endian bytes;
    // 0 when the record is missing.
    std::uint16_t FormatTag() const;
    std::uint16_t Channels() const;
    std::uint32_t SamplesPerSec() const;
    std::uint16_t BlockAlign() const;
    std::uint16_t BitsPerSample() const;

    // How long the samples sound, rounded up to a whole millisecond.
    std::chrono::milliseconds Length() const;
};

// Reads a complete RIFF WAVE image. Raises EWaveStreamError "Wave is invalid"
// unless the image starts with "RIFF" and the form type "WAVE", and when a
// chunk it needs claims more bytes than the image holds.
TWave ReadWave(QByteArrayView image);
