/*
 * Checks the program icon at two levels and the desktop icons by their pixels. The icon file is
 * first read by hand: readDirectory() lists its entries, and the tests compare them with the
 * expected set and with the bitmap header each one points at. Qt's own reader then has to decode
 * the same pictures. The size sums rest on rowBytes(), as colour rows and mask rows are both
 * padded to 4 bytes.
 */
#include "AssetFiles.h"
#include "ByteReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One directory entry with its fields in file order; the reserved byte after the colour count is
// skipped.
struct IconEntry {
    int width = 0;
    int height = 0;
    int colourCount = 0;
    int planes = 0;
    int bitCount = 0;
    quint32 bytes = 0;
    quint32 offset = 0;
};

// Returns whatever entries were read even when the header is wrong or the file is short, so the
// caller must check *ok before using them.
std::vector<IconEntry> readDirectory(const QByteArray& file, bool* ok)
{
    ByteReader r(file);
    const auto reserved = r.u16le();
    const auto type = r.u16le();
    const auto count = r.u16le();
    std::vector<IconEntry> entries;
    // Asking r.ok() on each round stops a large count in a short file from adding more than one
    // entry of zeros.
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        IconEntry e;
        // In this format a stored 0 stands for 256. The sizes expected here end at 48, so the byte
        // is taken as it is.
        e.width = int(r.u8());
        e.height = int(r.u8());
        e.colourCount = int(r.u8());
        r.skip(1);
        e.planes = int(r.u16le());
        e.bitCount = int(r.u16le());
        e.bytes = r.u32le();
        e.offset = r.u32le();
        entries.push_back(e);
    }
    *ok = r.ok() && reserved == 0 && type == 1;
    return entries;
}

int rowBytes(int width, int bits)
{
    // A mask row of 48 pixels at 1 bit needs 6 bytes but takes 8.
    return (width * bits + 31) / 32 * 4;
}

TEST(ProgramIcon, HoldsThe16_32And48PixelPicturesAt4_8And32Bits)
{
    const QByteArray file = AssetFiles::bytes("MAINICON.ico");
    bool ok = false;
    const std::vector<IconEntry> entries = readDirectory(file, &ok);
    ASSERT_TRUE(ok);
    QSet<QPair<int, int>> found;
    for (const IconEntry& e : entries)
        found.insert({e.width, e.bitCount});
    const QSet<QPair<int, int>> expected{{16, 4}, {16, 8}, {16, 32}, {32, 4}, {32, 8}, {32, 32}, {48, 8}, {48, 32}};
    // The set drops duplicates, so the count is checked apart from it: a ninth entry repeating a
    // size and depth would show up here alone.
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(found, expected);
}

// Every entry points at a bitmap inside the file whose header agrees with
// the directory and whose colour bits and mask fill exactly its size.
TEST(ProgramIcon, EveryEntryIsAConsistentBitmapWithAMask)
{
    const QByteArray file = AssetFiles::bytes("MAINICON.ico");
    bool ok = false;
    const std::vector<IconEntry> entries = readDirectory(file, &ok);
    ASSERT_TRUE(ok);
    for (const IconEntry& e : entries) {
        SCOPED_TRACE(testing::Message() << e.width << "x" << e.height << " at " << e.bitCount << " bits");
        EXPECT_EQ(e.width, e.height);
        EXPECT_EQ(e.planes, 1);
        // The field is a single byte and cannot hold 256, so it is 0 for 8 bits as well as for 32.
        EXPECT_EQ(e.colourCount, e.bitCount == 4 ? 16 : 0);
        // Both numbers are widened before adding, as a sum of two 32-bit values could wrap round
        // and pass.
        ASSERT_LE(qsizetype(e.offset) + qsizetype(e.bytes), file.size());
        ByteReader r(file, e.offset);
        EXPECT_EQ(r.u32le(), 40u);
        EXPECT_EQ(r.s32le(), e.width);
        EXPECT_EQ(r.s32le(), 2 * e.height); // colour bitmap and mask
        EXPECT_EQ(r.u16le(), 1u);
        EXPECT_EQ(int(r.u16le()), e.bitCount);
        EXPECT_EQ(r.u32le(), 0u);
        // A read past the end gives 0, which would make the fields above look merely wrong; this
        // stops the test in that case.
        ASSERT_TRUE(r.ok());
        const int palette = e.bitCount <= 8 ? (1 << e.bitCount) * 4 : 0;
        const int colourBits = rowBytes(e.width, e.bitCount) * e.height;
        const int mask = rowBytes(e.width, 1) * e.height;
        // For 16 by 16 at 4 bits: 40 for the header, 64 for the palette, 16 rows of 8 for the
        // colours and 16 rows of 4 for the mask, 296 in all.
        EXPECT_EQ(e.bytes, quint32(40 + palette + colourBits + mask));
    }
}

TEST(ProgramIcon, QtReadsEveryPicture)
{
    QImageReader reader(AssetFiles::path("MAINICON.ico"), "ico");
    ASSERT_EQ(reader.imageCount(), 8);
    QList<int> widths;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << "picture " << i << ": " << reader.errorString().toStdString();
        EXPECT_EQ(img.width(), img.height());
        widths << img.width();
        // Round: transparent in the corners, opaque in the middle.
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(argb.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(argb.pixel(argb.width() / 2, argb.height() / 2)), 255);
    }
    // Sorted because the test does not prescribe the order of the pictures in the file.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (QList<int>{16, 16, 16, 32, 32, 32, 48, 48}));
}

class DesktopIcon : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsARoundPngOfItsSize)
{
    const int size = GetParam();
    // The size fills both places marked %1, so 16 gives the folder 16x16.
    const QImage img = AssetFiles::image(QStringLiteral("icons/hicolor/%1x%1/apps/pendral.png").arg(size))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(img.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(size - 1, size - 1)), 0);
    EXPECT_EQ(qAlpha(img.pixel(size / 2, size / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, DesktopIcon, ::testing::Values(16, 22, 24, 32, 48, 64, 128, 256));

} // namespace
