#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Small RIFF WAVE images built byte by byte, so each test shows the exact
// bytes the reader is given.
QByteArray Le16(std::uint16_t value);
QByteArray Le32(std::uint32_t value);

// A chunk: id, little-endian size, body, and the pad byte an odd body needs.
QByteArray Chunk(const char* id, const QByteArray& body, bool pad = true);
// "RIFF", the size of what follows (or the given one), "WAVE", the chunks.
QByteArray RiffImage(const QByteArray& chunks, std::int64_t declaredSize = -1);
// The 16-byte format record of plain PCM.
QByteArray PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);

// A single dry click in the tick's format: mono, 16 bits, 11025 per second,
// rising to one sharp peak near full scale and dying away.
std::vector<std::int16_t> ClickSamples(int count = 443);
QByteArray SampleBytes(const std::vector<std::int16_t>& samples);
// A complete image of the tick's layout around the given samples.
QByteArray TickImage(const std::vector<std::int16_t>& samples = ClickSamples());
