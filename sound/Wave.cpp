#include "Wave.h"

#include <QtEndian>

#include <optional>

namespace {

constexpr qsizetype kChunkHeaderSize = 8;
constexpr qsizetype kFormatRecordSize = 16;

[[noreturn]] void Invalid()
{
    throw EWaveStreamError(QStringLiteral("Wave is invalid"));
}

// Little-endian numbers at an offset the caller has already checked against
// the size of the bytes.
std::uint16_t U16At(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.data() + offset);
}

std::uint32_t U32At(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

// A walk over the chunks of a RIFF body. Each Next() either yields a chunk
// whose whole body lies inside the image, or reports the end; a size that
// reaches past the image is a truncated or lying file and is never followed.
class ChunkWalker {
public:
    struct Chunk {
        QByteArrayView id;
        QByteArrayView body;
    };

    explicit ChunkWalker(QByteArrayView riffBody) : m_rest(riffBody) {}

    std::optional<Chunk> Next()
    {
        // Fewer bytes than a chunk header are trailing slack, not a chunk.
        if (m_rest.size() < kChunkHeaderSize)
            return std::nullopt;
        const QByteArrayView id = m_rest.first(4);
        const std::uint32_t size = U32At(m_rest, 4);
        m_rest = m_rest.sliced(kChunkHeaderSize);
        if (size > static_cast<std::uint64_t>(m_rest.size()))
            Invalid();
        const Chunk chunk{id, m_rest.first(size)};
        // Chunks start on even offsets: an odd-sized body is followed by a pad
        // byte, which a file may leave out at its very end.
        const qsizetype advance = qMin<qsizetype>(size + (size & 1), m_rest.size());
        m_rest = m_rest.sliced(advance);
        return chunk;
    }

private:
    QByteArrayView m_rest;
};

// The RIFF body: what follows the form type, as far as the RIFF size says and
// no farther than the image goes.
QByteArrayView RiffBody(QByteArrayView image)
{
    if (image.size() < 12 || image.first(4) != "RIFF" || image.sliced(8, 4) != "WAVE")
        Invalid();
    const std::uint64_t declared = U32At(image, 4);
    const qsizetype formEnd = static_cast<qsizetype>(qMin<std::uint64_t>(8 + declared, image.size()));
    return image.sliced(12, qMax<qsizetype>(formEnd - 12, 0));
}

} // namespace

std::uint16_t TWave::FormatTag() const { return Format.size() >= kFormatRecordSize ? U16At(Format, 0) : 0; }
std::uint16_t TWave::Channels() const { return Format.size() >= kFormatRecordSize ? U16At(Format, 2) : 0; }
std::uint32_t TWave::SamplesPerSec() const { return Format.size() >= kFormatRecordSize ? U32At(Format, 4) : 0; }
std::uint16_t TWave::BlockAlign() const { return Format.size() >= kFormatRecordSize ? U16At(Format, 12) : 0; }
std::uint16_t TWave::BitsPerSample() const { return Format.size() >= kFormatRecordSize ? U16At(Format, 14) : 0; }

std::chrono::milliseconds TWave::Length() const
{
    const qsizetype frame = qMax<qsizetype>(BlockAlign(), 1);
    const qint64 rate = qMax<qint64>(SamplesPerSec(), 1);
    return std::chrono::milliseconds((Samples.size() / frame * 1000 + rate - 1) / rate);
}

bool TWave::IsPlayablePcm() const
{
    constexpr std::uint16_t kPcm = 1;
    return FormatTag() == kPcm && (Channels() == 1 || Channels() == 2) && (BitsPerSample() == 8 || BitsPerSample() == 16);
}

qsizetype TWave::FrameBytes() const
{
    return IsPlayablePcm() ? Channels() * BitsPerSample() / 8 : 0;
}

QByteArrayView TWave::WholeFrames() const
{
    const qsizetype frame = FrameBytes();
    if (frame == 0)
        return {};
    return QByteArrayView(Samples).first(Samples.size() - Samples.size() % frame);
}

TWave ReadWave(QByteArrayView image)
{
    TWave wave;
    bool haveFormat = false;
    bool haveSamples = false;
    ChunkWalker chunks(RiffBody(image));
    // The first "fmt " and the first "data" count, in whichever order they
    // come; every other chunk is skipped.
    while (const std::optional<ChunkWalker::Chunk> chunk = chunks.Next()) {
        if (chunk->id == "fmt " && !haveFormat) {
            if (chunk->body.size() < kFormatRecordSize)
                Invalid();
            wave.Format = chunk->body.toByteArray();
            haveFormat = true;
        } else if (chunk->id == "data" && !haveSamples) {
            wave.Samples = chunk->body.toByteArray();
            haveSamples = true;
        }
    }
    return wave;
}
