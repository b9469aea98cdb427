/*
 * Checks how ReadWave takes a RIFF image apart, and what the resulting TWave says about it. A
 * table of valid and damaged images runs through one parameterised test, which expects either the
 * exact format record and sample bytes or an EWaveStreamError. The plain tests after it check the
 * decoded format fields, the byte layout of the tick image that the other checks build on, and the
 * rounding of lengths.
 */
#include "Wave.h"
#include "WaveImages.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QByteArray kFormat = PcmFormat(1, 11025, 16);
const QByteArray kSamples = SampleBytes(ClickSamples());

struct ReadCase {
    const char* name;
    QByteArray image;
    // What the reader must give: the format record and the samples, or
    // nothing when the image must be refused.
    std::optional<std::pair<QByteArray, QByteArray>> wave;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name and not a
// dump of the image's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

std::vector<ReadCase> ReadCases()
{
    const QByteArray fmt = Chunk("fmt ", kFormat);
    const QByteArray data = Chunk("data", kSamples);
    QByteArray wrongForm = RiffImage(fmt + data);
    wrongForm.replace(8, 4, "AVI ");
    QByteArray wrongMagic = RiffImage(fmt + data);
    wrongMagic.replace(0, 4, "RIFX");
    const QByteArray extendedFormat = kFormat + Le16(0);
    // Seven bytes make an odd body, which would normally be followed by a pad byte.
    const QByteArray oddSamples = kSamples.left(7);

    // A chunk that claims more bytes than the image holds is refused: TruncatedData keeps 92 of
    // the 886 bytes its header declares. A RIFF size that is too large is tolerated. One that is
    // too small cuts the form off: 4 + 24 ends it at byte 36, just where the data chunk starts.
    return {
        {"Valid", RiffImage(fmt + data), {{kFormat, kSamples}}},
        {"WrongMagic", wrongMagic, std::nullopt},
        {"WrongFormType", wrongForm, std::nullopt},
        {"ShorterThanHeader", QByteArray("RIFF\x04\0\0\0WAV", 11), std::nullopt},
        {"Empty", QByteArray(), std::nullopt},
        {"ExtraChunkBetween", RiffImage(fmt + Chunk("LIST", "INFOISFT") + data), {{kFormat, kSamples}}},
        {"DataBeforeFormat", RiffImage(data + fmt), {{kFormat, kSamples}}},
        {"OddChunkIsPadded", RiffImage(Chunk("note", "abc") + fmt + data), {{kFormat, kSamples}}},
        {"OddDataLastWithoutPad", RiffImage(fmt + Chunk("data", oddSamples, false)), {{kFormat, oddSamples}}},
        {"ExtendedFormatRecordKept", RiffImage(Chunk("fmt ", extendedFormat) + data), {{extendedFormat, kSamples}}},
        {"NoDataChunk", RiffImage(fmt + Chunk("fact", Le32(443))), {{kFormat, QByteArray()}}},
        {"FirstDataChunkCounts", RiffImage(fmt + data + Chunk("data", "zz")), {{kFormat, kSamples}}},
        {"TrailingBytesShorterThanAChunk", RiffImage(fmt + data + "xyz"), {{kFormat, kSamples}}},
        {"FormatRecordTooShort", RiffImage(Chunk("fmt ", kFormat.left(14)) + data), std::nullopt},
        {"TruncatedData", RiffImage(fmt + Chunk("data", kSamples).left(100)), std::nullopt},
        {"TruncatedFormat", RiffImage(Chunk("fmt ", kFormat).left(18)), std::nullopt},
        {"ChunkSizeNearFourGigabytes", RiffImage(fmt + "data" + Le32(0xFFFFFFFFu) + kSamples), std::nullopt},
        {"RiffSizeLargerThanImage", RiffImage(fmt + data, 0x7FFFFFFF), {{kFormat, kSamples}}},
        // A RIFF size that ends the form before the data chunk hides it.
        {"RiffSizeEndsBeforeData", RiffImage(fmt + data, 4 + fmt.size()), {{kFormat, QByteArray()}}},
    };
}

class WaveReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WaveReader, ReadsOrRefusesTheImage)
{
    const ReadCase& c = GetParam();
    if (!c.wave) {
        // FAIL returns from the test at once, so reaching the end of the try block without a throw
        // cannot pass. An exception of another type leaves the test body and is reported as a
        // failure.
        try {
            ReadWave(c.image);
            FAIL() << "the image was taken";
        } catch (const EWaveStreamError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Wave is invalid"));
        }
        return;
    }
    const TWave wave = ReadWave(c.image);
    EXPECT_EQ(wave.Format, c.wave->first);
    EXPECT_EQ(wave.Samples, c.wave->second);
    // A wave without a data chunk is still accepted, with empty samples, and has to report that it
    // has none.
    EXPECT_EQ(wave.HasSamples(), !c.wave->second.isEmpty());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Images, WaveReader, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveFormat, DecodesTheTickFormatRecord)
{
    const TWave wave = ReadWave(TickImage());
    EXPECT_EQ(wave.FormatTag(), 1);
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.SamplesPerSec(), 11025u);
    EXPECT_EQ(wave.BlockAlign(), 2);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    EXPECT_EQ(wave.Samples.size(), 886);
}

TEST(WaveFormat, TheTickImageHasTheStoredLayout)
{
    const QByteArray image = TickImage();
    // 12 bytes of RIFF header, 24 of format chunk, 8 of data header and 443 * 2 = 886 of samples
    // make 930; the RIFF size leaves out its first 8 bytes, giving 922.
    ASSERT_EQ(image.size(), 930);
    EXPECT_EQ(image.mid(4, 4), Le32(922));
    EXPECT_EQ(image.mid(36, 8), QByteArray("data") + Le32(886));
}

// The device is kept awake for this long, so it must never come out short.
TEST(WaveFormat, LengthRoundsUpToTheMillisecond)
{
    struct Case {
        QByteArray format;
        qsizetype sampleBytes;
        long long milliseconds;
    } cases[] = {
        {PcmFormat(1, 11025, 16), 886, 41},          // the tick: 443 frames, 40.2 ms
        {PcmFormat(2, 22050, 16), 22050 * 4, 1000},  // exactly a second
        {PcmFormat(2, 48000, 16), 4, 1},             // one frame
        {PcmFormat(1, 11025, 8), 0, 0},              // no samples
    };
    for (const Case& c : cases) {
        // Zero bytes will do here, as the expected lengths follow from the byte count and format
        // alone: 4 bytes at 48000 stereo are one frame, about 0.02 ms, rounded up to 1.
        const TWave wave{c.format, QByteArray(c.sampleBytes, '\0')};
        EXPECT_EQ(wave.Length().count(), c.milliseconds) << c.sampleBytes << " bytes";
    }
}

} // namespace
