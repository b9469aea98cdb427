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

    // Plain PCM of one or two channels at 8 or 16 bits: what every way of
    // playing takes (each device still judges the rate itself).
    bool IsPlayablePcm() const;
    // The bytes of one sample frame of playable PCM; 0 for anything else.
    qsizetype FrameBytes() const;
    // The samples cut to whole frames: a stray byte at the end of the data
    // is no sample. Empty unless the wave is playable PCM.
    QByteArrayView WholeFrames() const;
};

// Reads a complete RIFF WAVE image. Raises EWaveStreamError "Wave is invalid"
// unless the image starts with "RIFF" and the form type "WAVE", and when a
// chunk it needs claims more bytes than the image holds.
TWave ReadWave(QByteArrayView image);
