/*
 * Builds WAVE images in memory from the bottom up: integers become little-endian bytes, bytes
 * become chunks, and the chunks go behind a RIFF header. Sizes come from the bodies passed in
 * unless a caller declares another, which lets a test describe an image whose header disagrees
 * with its content.
 */
#include "WaveImages.h"

#include <QtEndian>

#include <cmath>

QByteArray Le16(std::uint16_t value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

QByteArray Le32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const char* id, const QByteArray& body, bool pad)
{
    QByteArray chunk = QByteArray(id, 4) + Le32(static_cast<std::uint32_t>(body.size())) + body;
    // The pad byte is not counted in the stored size: the body "abc" stores 3 but takes 12 bytes
    // with its header.
    if (pad && body.size() % 2 == 1)
        chunk += '\0';
    return chunk;
}

QByteArray RiffImage(const QByteArray& chunks, std::int64_t declaredSize)
{
    // The 4 counts "WAVE". A declared size of 0 is used as given; only a negative one asks for the
    // real size.
    const std::int64_t size = declaredSize >= 0 ? declaredSize : 4 + chunks.size();
    return QByteArray("RIFF") + Le32(static_cast<std::uint32_t>(size)) + QByteArray("WAVE") + chunks;
}

QByteArray PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint16_t blockAlign = channels * bits / 8;
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) + Le16(blockAlign) + Le16(bits);
}

std::vector<std::int16_t> ClickSamples(int count)
{
    constexpr double kRate = 11025.0;
    constexpr int kPeak = 183;
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        const double envelope = i <= kPeak ? double(i) / kPeak : std::exp(-(i - kPeak) / 40.0);
        // The quarter turn puts the sine at 1 when i is kPeak, so sample 183 reaches the full
        // 31272.
        const double tone = std::sin(2 * M_PI * 1300.0 * (i - kPeak) / kRate + M_PI / 2);
        samples[i] = static_cast<std::int16_t>(std::lround(31272.0 * envelope * tone));
    }
    return samples;
}

QByteArray SampleBytes(const std::vector<std::int16_t>& samples)
{
    QByteArray bytes;
    for (std::int16_t sample : samples)
        bytes += Le16(static_cast<std::uint16_t>(sample));
    return bytes;
}

QByteArray TickImage(const std::vector<std::int16_t>& samples)
{
    return RiffImage(Chunk("fmt ", PcmFormat(1, 11025, 16)) + Chunk("data", SampleBytes(samples)));
}
