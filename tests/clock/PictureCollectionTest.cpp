/*
 * Checks finding an item by name, the size an item reports, how a picture is cut into patterns,
 * and what an upload leaves on the surface. Finding an item and asking its size need no upload.
 * The pattern, pixel and key checks set the item's fields first, call Upload with a display depth,
 * then read the surface and the pattern rectangles. Each test builds its own items, so none
 * depends on another having run.
 */
#include "PictureCollection.h"
#include "PixelFixtures.h"

#include <gtest/gtest.h>

namespace {

// The items carry names but no picture, which is enough for a lookup. The tests below count on
// "eixo" standing at index 1.
TPictureCollection ThreeItems()
{
    TPictureCollection items;
    for (const char* name : {"pendral", "eixo", "h"}) {
        TPictureCollectionItem& item = items.Add();
        item.Name = QString::fromLatin1(name);
    }
    return items;
}

TEST(Find, FindsTheItemWhateverTheLetterCase)
{
    TPictureCollection items = ThreeItems();
    // Addresses are compared, so a copy of the item, or another item with an equal name, would not
    // pass.
    for (const char* asked : {"eixo", "EIXO", "Eixo", "eIxO"})
        EXPECT_EQ(&Find(items, QString::fromLatin1(asked)), &items[1]) << asked;
}

TEST(Find, RaisesImageNotFoundWithTheNameAsked)
{
    TPictureCollection items = ThreeItems();
    try {
        // FAIL is reached only if Find returns. The name asked has a capital P, and the message
        // must repeat it letter for letter.
        Find(items, QStringLiteral("Ponteiro"));
        FAIL() << "no error raised";
    } catch (const EPictureCollectionError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Image 'Ponteiro' not found"));
    }
}

TEST(Find, AnEmptyCollectionHasNoItems)
{
    TPictureCollection items;
    EXPECT_THROW(Find(items, QStringLiteral("pendral")), EPictureCollectionError);
}

TEST(Find, ReturnsTheFirstOfTwoItemsWithOneName)
{
    TPictureCollection items = ThreeItems();
    // The new item lands at index 3 and differs from the one at index 1 in case alone, so both
    // match and the lower index must win.
    items.Add().Name = QStringLiteral("EIXO");
    EXPECT_EQ(&Find(items, QStringLiteral("eixo")), &items[1]);
}

TEST(ImageSize, IsThePicturesSizeUnlessAPatternSizeIsSet)
{
    TPictureCollectionItem item;
    // Nothing is uploaded here: before an upload the size comes from Picture itself, and from the
    // pattern fields once they are set.
    item.Picture = PlainPicture(129, 440, qRgb(0, 0, 0));
    EXPECT_EQ(ImageWidth(item), 129);
    EXPECT_EQ(ImageHeight(item), 440);
    item.PatternWidth = 20;
    item.PatternHeight = 30;
    EXPECT_EQ(ImageWidth(item), 20);
    EXPECT_EQ(ImageHeight(item), 30);
}

TEST(Patterns, APatternSizeOfZeroOrOfThePictureGivesOnePatternCoveringIt)
{
    // 0 stands for no pattern size, 4 is the picture's own size. Both must give the one rectangle
    // (0, 0, 4, 4), whose right and bottom edges lie one past the last pixel.
    for (int patternSize : {0, 4}) {
        TPictureCollectionItem item;
        item.Picture = PlainPicture(4, 4, qRgb(1, 2, 3));
        item.PatternWidth = patternSize;
        item.PatternHeight = patternSize;
        item.Upload(32);
        ASSERT_EQ(item.PatternCount(), 1);
        const TRect pattern = item.PatternRect(0);
        EXPECT_EQ(pattern.Left, 0);
        EXPECT_EQ(pattern.Top, 0);
        EXPECT_EQ(pattern.Right, 4);
        EXPECT_EQ(pattern.Bottom, 4);
    }
}

TEST(Patterns, SmallerPatternsAreCutRowByRowWithTheirGaps)
{
    TPictureCollectionItem item;
    item.Picture = PlainPicture(7, 3, qRgb(1, 2, 3));
    item.PatternWidth = 2;
    item.PatternHeight = 1;
    item.SkipWidth = 1;
    item.SkipHeight = 1;
    item.Upload(32);
    // Across, patterns start at columns 0 and 3; one at 6 would end past the
    // picture. Down, they start at rows 0 and 2.
    ASSERT_EQ(item.PatternCount(), 4);
    // Patterns are numbered across before down, so index 3 is the second column of the second row:
    // left is 1 × (2 + 1) = 3 and top is 1 × (1 + 1) = 2. The gap moves the next start but is not
    // part of the rectangle, which stays 2 by 1.
    const TRect last = item.PatternRect(3);
    EXPECT_EQ(last.Left, 3);
    EXPECT_EQ(last.Top, 2);
    EXPECT_EQ(last.Right, 5);
    EXPECT_EQ(last.Bottom, 3);
}

TEST(Upload, KeepsEveryColourOnADisplayOf32Bits)
{
    TPictureCollection items;
    // The '.' pixel has the same value as the key, yet it must stay on the surface as black: the
    // upload itself leaves nothing out.
    const TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RGB", "WY."}), true, 32);
    EXPECT_TRUE(item.Initialized());
    EXPECT_EQ(RowsOf(item.Surface()), (PixelRows{"RGB", "WY."}));
    EXPECT_EQ(item.Surface().ColorKey, 0u);
}

// One colour, the depth it is uploaded at, and the value the surface must then hold. That value is
// written as 0xRRGGBB at 16 bits too, not as a packed 5-6-5 word.
struct DepthCase {
    QRgb colour;
    int bitCount;
    std::uint32_t deviceValue;
};

std::ostream& operator<<(std::ostream& out, const DepthCase& c)
{
    // The mask drops the alpha byte that qRgb sets, and the return to std::dec keeps a depth of 16
    // from printing as 10.
    return out << std::hex << "0x" << (c.colour & 0xFFFFFF) << std::dec << " at " << c.bitCount << " bits";
}

class UploadDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(UploadDepth, PutsThePictureInTheDisplaysPixelFormat)
{
    TPictureCollection items;
    const DepthCase& c = GetParam();
    const TPictureCollectionItem& item = UploadedItem(items, "x", PlainPicture(1, 1, c.colour), true, c.bitCount);
    EXPECT_EQ(item.Surface().Pixel(0, 0), c.deviceValue);
}

// Worked for 0x123456 at 16 bits: red 0x12 keeps its top five bits, 2, and spreads back to 0x10;
// green 0x34 keeps six bits, 13, and returns as 0x34; blue 0x56 keeps five, 10, and returns as
// 0x52. Together they give 0x103452.
INSTANTIATE_TEST_SUITE_P(
    Depths, UploadDepth,
    ::testing::Values(
        // 5-6-5: the top bits of each channel are kept and spread back.
        DepthCase{qRgb(0x12, 0x34, 0x56), 16, 0x103452}, DepthCase{qRgb(0x12, 0x34, 0x56), 32, 0x123456},
        DepthCase{qRgb(0xFF, 0xFF, 0xFF), 16, 0xFFFFFF},
        // Just above black on every channel at 16 bits.
        DepthCase{qRgb(8, 4, 8), 16, 0x080408},
        // Below 8, 4 and 8 the channels are lost: the colour becomes black.
        DepthCase{qRgb(7, 3, 7), 16, 0x000000}, DepthCase{qRgb(7, 3, 7), 32, 0x070307}));

// A surface begun ahead of the start serves only a start at its own depth,
// and leaves the upload as a plain one would: same pixels, key and patterns.
TEST(Upload, APreparedSurfaceServesOnlyAStartAtItsDepth)
{
    // This colour tells the two depths apart: it becomes 0 at 16 bits and stays 0x070307 at 32. A
    // surface prepared at 32 and wrongly used for a start at 16 would show in the pixel.
    const QRgb nearBlack = qRgb(7, 3, 7);
    for (const int preparedAt : {16, 32}) {
        for (const int startAt : {16, 32}) {
            TPictureCollection items;
            TPictureCollectionItem& item = items.Add();
            item.Picture = PlainPicture(2, 1, nearBlack);
            // A width of 1 on a picture two pixels wide gives two patterns, so the count shows
            // that the cutting was done whichever way the surface came about.
            item.PatternWidth = 1;
            item.PrepareUpload(preparedAt);
            item.Upload(startAt);
            const std::uint32_t expected = startAt == 16 ? 0u : 0x070307u;
            EXPECT_EQ(item.Surface().BitCount(), startAt) << preparedAt << " -> " << startAt;
            EXPECT_EQ(item.Surface().Pixel(1, 0), expected) << preparedAt << " -> " << startAt;
            EXPECT_EQ(item.PatternCount(), 2) << preparedAt << " -> " << startAt;
            EXPECT_TRUE(item.Initialized());
        }
    }
}

TEST(Upload, TheColourKeyIsTheTransparentColoursDeviceValue)
{
    TPictureCollection items;
    TPictureCollectionItem& item = items.Add();
    item.Picture = PlainPicture(1, 1, qRgb(0, 0, 0));
    // The transparent colour holds red in its lowest byte, the reverse of the surface's order, so
    // 0x563412 must become the key 0x123456.
    item.TransparentColor = 0x563412;   // red 0x12, green 0x34, blue 0x56
    item.Upload(32);
    EXPECT_EQ(item.Surface().ColorKey, 0x123456u);
    // A second upload of the same item must work the key out again for the new depth. The key
    // loses the same low bits as the pixels; otherwise pixels of the transparent colour would no
    // longer equal it.
    item.Upload(16);
    EXPECT_EQ(item.Surface().ColorKey, 0x103452u);
}

TEST(Upload, APictureWithAlphaIsDrawnOverBlack)
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    // With alpha 0 nothing of the colour may remain. Merely dropping the alpha would leave
    // 0xC86432 instead of black.
    picture.setPixel(0, 0, qRgba(200, 100, 50, 0));
    TPictureCollection items;
    EXPECT_EQ(UploadedItem(items, "x", picture, false).Surface().Pixel(0, 0), 0u);
}

TEST(Upload, FindsThePartOfEachPatternThatIsNotKey)
{
    TPictureCollection items;
    TPictureCollectionItem& item = items.Add();
    item.Picture = PictureOf({"......", ".R....", "....G.", "......"});
    item.PatternWidth = 3;
    item.Upload(32);
    ASSERT_EQ(item.PatternCount(), 2);
    // The rectangles are in the surface's coordinates, not the pattern's. The second pattern
    // covers columns 3 to 5, and its one pixel at column 4, row 2 gives (4, 2, 5, 3).
    const TRect first = item.KeyedContentRect(0), second = item.KeyedContentRect(1);
    EXPECT_EQ((std::vector<int>{first.Left, first.Top, first.Right, first.Bottom}), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ((std::vector<int>{second.Left, second.Top, second.Right, second.Bottom}),
              (std::vector<int>{4, 2, 5, 3}));
}

TEST(Upload, ReleaseLeavesTheItemUninitialised)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"R"}), false);
    // Releasing takes the pattern rectangles away along with the surface, so the count falls from
    // 1 to 0.
    item.Release();
    EXPECT_FALSE(item.Initialized());
    EXPECT_TRUE(item.Surface().IsEmpty());
    EXPECT_EQ(item.PatternCount(), 0);
}

} // namespace
