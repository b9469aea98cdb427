/*
 * Draws small pictures into surfaces in memory and compares the pixels that come out with values
 * worked out by hand or taken from a reference draw. A picture is uploaded into a collection item,
 * DrawStretched scales it to a rectangle and copies the visible part, and the surface is read back
 * as letters, greys or raw values. An opaque item is averaged or interpolated, while a keyed one
 * takes nearest pixels and skips the key. The item keeps its scaled copy between draws, so several
 * tests draw twice to see when that copy is reused and when it must be replaced.
 * ScalePatternWindow is also called directly, and the closing tests cover ClearSurface.
 */
#include "DrawStretched.h"
#include "PatternScaler.h"
#include "PixelFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The width comes from the first row, so there must be at least one row, and the others must be no
// shorter or the loop reads past their end.
QImage Greys(const std::vector<std::vector<int>>& rows)
{
    QImage picture(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(rows[y][x], rows[y][x], rows[y][x]));
    return picture;
}

// Reads just the low byte, which is blue. That is enough for pictures made by Greys, whose three
// channels are equal, but it would hide a difference in red or green.
std::vector<std::vector<int>> GreysOf(const TDirectDrawSurface& surface)
{
    std::vector<std::vector<int>> rows(surface.Height());
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            rows[y].push_back(int(surface.Pixel(x, y) & 0xFF));
    return rows;
}

using Greys_ = std::vector<std::vector<int>>;

// Right and Bottom are exclusive: {1, 1, 4, 3} is 3 by 2, the picture's own size. The border of
// one background pixel shows that nothing is written outside the rectangle.
TEST(DrawStretched, AtItsOwnSizeAPictureIsCopiedUnchanged)
{
    for (bool transparent : {false, true}) {
        TPictureCollection items;
        TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RGB", "WYR"}), transparent);
        TDirectDrawSurface dest = Background(5, 4);
        DrawStretched(item, dest, TRect{1, 1, 4, 3}, 0);
        EXPECT_EQ(RowsOf(dest), (PixelRows{"ooooo", "oRGBo", "oWYRo", "ooooo"})) << transparent;
    }
}

// Each output pixel covers a block of two by two: (10 + 20 + 30 + 40) / 4 = 25 and (30 + 50 + 90 +
// 110) / 4 = 70.
TEST(DrawStretched, AnOpaquePictureShrunkAveragesTheAreaEachPixelCovers)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{10, 20, 30, 50}, {30, 40, 90, 110}}), false);
    TDirectDrawSurface dest(2, 1);
    DrawStretched(item, dest, TRect{0, 0, 2, 1}, 0);
    EXPECT_EQ(GreysOf(dest), (Greys_{{25, 70}}));
}

TEST(DrawStretched, AShrinkByAFractionWeighsThePartlyCoveredPixels)
{
    // Three pixels into two: each output pixel covers one and a half.
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{30, 90, 150}}), false);
    TDirectDrawSurface dest(2, 1);
    DrawStretched(item, dest, TRect{0, 0, 2, 1}, 0);
    // The middle pixel is shared half and half: (30 + 90 / 2) / 1.5 = 50 and (90 / 2 + 150) / 1.5
    // = 130.
    EXPECT_EQ(GreysOf(dest), (Greys_{{50, 130}}));
}

// Output pixel x has its centre at (x + 0.5) / 2 - 0.5 in source pixels: -0.25, 0.25, 0.75 and
// 1.25. The outer two lie beyond the source centres and take the edge pixel, giving 0 and 100; the
// inner two give 25 and 75. With a single source row, both output rows are equal.
TEST(DrawStretched, AnOpaquePictureEnlargedIsInterpolatedBetweenPixelCentres)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 100}}), false);
    TDirectDrawSurface dest(4, 2);
    DrawStretched(item, dest, TRect{0, 0, 4, 2}, 0);
    EXPECT_EQ(GreysOf(dest), (Greys_{{0, 25, 75, 100}, {0, 25, 75, 100}}));
}

// Blending with the key would leave dark fringes that no longer match the key, so a keyed picture
// is enlarged in plain blocks, here two by two, and the background stays where the key was.
TEST(DrawStretched, AKeyedPictureTakesTheNearestPixelAndLeavesTheKeyOut)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"R.", ".G"}), true);
    TDirectDrawSurface dest = Background(4, 4);
    DrawStretched(item, dest, TRect{0, 0, 4, 4}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"RRoo", "RRoo", "ooGG", "ooGG"}));
}

TEST(DrawStretched, OnA16BitDisplayColoursNextToBlackAreKeyedOutToo)
{
    // Red 7, green 3, blue 7 is black once held in 5-6-5 bits; red 8 is not.
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(7, 3, 7));
    picture.setPixel(1, 0, qRgb(8, 0, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 0));
    // At 16 bits, 7 >> 3 and 3 >> 2 are both 0, so the first pixel turns into the key and the
    // background stays. Red 8 keeps one bit and comes back as 8. At 32 bits the first pixel is
    // still 0x070307 and is drawn.
    for (int bitCount : {16, 32}) {
        TPictureCollection items;
        TPictureCollectionItem& item = UploadedItem(items, "x", picture, true, bitCount);
        TDirectDrawSurface dest = Background(3, 1);
        DrawStretched(item, dest, TRect{0, 0, 3, 1}, 0);
        EXPECT_EQ(dest.Pixel(0, 0), bitCount == 16 ? ColourOf('o') : 0x070307u) << bitCount;
        EXPECT_EQ(dest.Pixel(1, 0), 0x080000u) << bitCount;
        EXPECT_EQ(dest.Pixel(2, 0), ColourOf('o')) << bitCount;
    }
}

// The counterpart of the keyed case: the same picture, uploaded as opaque, must overwrite the
// background with its black pixels as well.
TEST(DrawStretched, AnOpaquePictureWritesTheKeyColourToo)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"R.", ".G"}), false);
    TDirectDrawSurface dest = Background(2, 2);
    DrawStretched(item, dest, TRect{0, 0, 2, 2}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"R.", ".G"}));
}

TEST(DrawStretched, EachAxisHasItsOwnScale)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), true);
    TDirectDrawSurface dest = Background(6, 2);
    DrawStretched(item, dest, TRect{0, 0, 6, 1}, 0);
    // One row from two: its centre falls on the edge between them, in the second.
    EXPECT_EQ(RowsOf(dest), (PixelRows{"BBBWWW", "oooooo"}));
}

// The rectangle is 9 by 9 for a picture of 3 by 3, a scale of three. Surface pixel 0 is the
// rectangle's pixel 3, and 3 / 3 = 1 is the middle source pixel. Fitting the picture to the
// visible part instead would show all nine colours.
TEST(DrawStretched, ARectangleLargerThanTheSurfaceShowsThePicturesMiddleAtItsScale)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RGB", "WYR", "BGW"}), true);
    TDirectDrawSurface dest = Background(3, 3);
    // Three times the picture, centred on the surface: the surface shows the
    // middle source pixel, three by three.
    DrawStretched(item, dest, TRect{-3, -3, 6, 6}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"YYY", "YYY", "YYY"}));
}

// Cutting a stretched picture at the surface's edges must not move or
// rescale the part that shows, whichever filter draws it.
class DrawStretchedCut : public ::testing::TestWithParam<TRect> {};

TEST_P(DrawStretchedCut, TheVisiblePartLiesWhereItWouldWithoutTheCut)
{
    const TRect rect = GetParam();
    // Wide enough that the shifted rectangles lie wholly on the large surface: the furthest edges,
    // -10 and 20, become 10 and 40 on a surface of 48. The large draw is therefore the uncut
    // reference.
    const int margin = 20;
    for (bool transparent : {false, true}) {
        TPictureCollection items;
        QImage picture(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                picture.setPixel(x, y, qRgb(x * 35, y * 50, (x * y * 13) % 256));
        TPictureCollectionItem& item = UploadedItem(items, "x", picture, transparent);
        TDirectDrawSurface small = Background(8, 8);
        TDirectDrawSurface large = Background(8 + 2 * margin, 8 + 2 * margin);
        DrawStretched(item, small, rect, 0);
        DrawStretched(item, large,
                      TRect{rect.Left + margin, rect.Top + margin, rect.Right + margin, rect.Bottom + margin}, 0);
        // The whole small surface is compared, including what lies outside the rectangle. Both
        // surfaces start with the same background, so a stray write shows too.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + margin, y + margin))
                    << x << "," << y << " transparent " << transparent;
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, DrawStretchedCut,
                         ::testing::Values(TRect{-5, -3, 6, 7}, TRect{3, 4, 15, 13}, TRect{-10, 2, 18, 5},
                                           TRect{2, -1, 5, 20}, TRect{-4, -4, 3, 3}));

// One draw that must change nothing: a rectangle, a pattern index, and whether the item is still
// uploaded when it is drawn. The text in what names the case in failure messages.
struct NothingCase {
    const char* what;
    TRect rect;
    int patternIndex;
    bool initialised;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const NothingCase& c)
{
    return out << c.what;
}

class DrawStretchedNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(DrawStretchedNothing, LeavesTheSurfaceAsItWas)
{
    const NothingCase& c = GetParam();
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), false);
    // The item is uploaded first and then released, so the draw meets an item that did hold a
    // picture, with a rectangle and index that would otherwise be valid.
    if (!c.initialised)
        item.Release();
    TDirectDrawSurface dest = Background(4, 4);
    DrawStretched(item, dest, c.rect, c.patternIndex);
    EXPECT_EQ(RowsOf(dest), (PixelRows(4, "oooo"))) << c.what;
}

// Apart from the fault it names, each case is valid, so one missing check cannot hide behind
// another. {4, 0, 8, 4} starts exactly at the surface's width of 4, the first column that is off
// it.
INSTANTIATE_TEST_SUITE_P(Cases, DrawStretchedNothing,
                         ::testing::Values(NothingCase{"pattern 1 of one", {0, 0, 4, 4}, 1, true},
                                           NothingCase{"pattern -1", {0, 0, 4, 4}, -1, true},
                                           NothingCase{"no width", {2, 0, 2, 4}, 0, true},
                                           NothingCase{"right before left", {3, 0, 1, 4}, 0, true},
                                           NothingCase{"bottom before top", {0, 3, 4, 1}, 0, true},
                                           NothingCase{"wholly off the surface", {4, 0, 8, 4}, 0, true},
                                           NothingCase{"item not initialised", {0, 0, 4, 4}, 0, false}));

// A null image goes through the upload like any other picture; the draw must then leave the
// background alone rather than scale from an empty source.
TEST(DrawStretched, APictureWithoutPixelsDrawsNothing)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", QImage(), false);
    TDirectDrawSurface dest = Background(2, 2);
    DrawStretched(item, dest, TRect{0, 0, 2, 2}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"oo", "oo"}));
}

TEST(DrawStretched, ARectangleFarLargerThanAnySurfaceCostsOnlyItsVisiblePart)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 200}}), false);
    TDirectDrawSurface dest(4, 1);
    // Two billion pixels wide; the surface sees the first four, in the first
    // half's flat part before the interpolation reaches them.
    DrawStretched(item, dest, TRect{0, 0, 2000000000, 1}, 0);
    EXPECT_EQ(GreysOf(dest), (Greys_{{0, 0, 0, 0}}));
    // Four pixels are the visible 4 by 1 part. A copy of the whole rectangle at four bytes a pixel
    // would take 8 GB.
    EXPECT_EQ(item.Scaled().Pixels.size(), 4u);
}

// A dial that orbits a pixel past the surface's edge keeps its scaled copy:
// a rectangle no larger than the surface is scaled whole.
TEST(DrawStretched, ARectangleThatFitsKeepsItsCopyWhenMovedPartlyOffTheSurface)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 100, 40}, {90, 20, 250}}), false);
    TDirectDrawSurface dest(8, 6);
    DrawStretched(item, dest, TRect{-2, 1, 5, 7}, 0);
    // The rectangle is 7 by 6 and hangs over the left and bottom edges, yet the window starts at
    // 0,0 and has the full size. Cut to the visible part, it would lack columns that the moves
    // below bring into view.
    EXPECT_EQ(item.Scaled().Window, (TWindow{0, 0, 7, 6}));
    // The address stands for the copy's identity. The moved rectangles are also 7 by 6, so the
    // buffer must stay where it is; a buffer allocated anew would normally lie elsewhere.
    const std::uint32_t* copy = item.Scaled().Pixels.data();
    for (const TRect& moved : {TRect{0, 0, 7, 6}, TRect{3, -1, 10, 5}})
        DrawStretched(item, dest, moved, 0);
    EXPECT_EQ(item.Scaled().Pixels.data(), copy) << "the picture was scaled again";
}

// The second draw can be served from the copy the first one made. The two surfaces start out
// different, but the rectangle covers them fully, so the old contents must not show.
TEST(DrawStretched, DrawingAgainIntoTheSameRectangleGivesTheSamePixels)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 100, 40}, {90, 20, 250}}), false);
    TDirectDrawSurface first(5, 3), second = Background(5, 3);
    DrawStretched(item, first, TRect{0, 0, 5, 3}, 0);
    DrawStretched(item, second, TRect{0, 0, 5, 3}, 0);
    EXPECT_EQ(GreysOf(first), GreysOf(second));
}

// The rectangle is the same for both draws, so a scaled copy looked up by size alone would still
// show red. The upload has to make the old copy invalid.
TEST(DrawStretched, ANewUploadOfTheItemIsDrawnNotTheOldPicture)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RR", "RR"}), false);
    TDirectDrawSurface dest(3, 3);
    DrawStretched(item, dest, TRect{0, 0, 3, 3}, 0);
    item.Picture = PictureOf({"GG", "GG"});
    item.Upload(32);
    DrawStretched(item, dest, TRect{0, 0, 3, 3}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"GGG", "GGG", "GGG"}));
}

TEST(DrawStretched, SwitchingTransparencyBetweenDrawsChangesTheFilter)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 100}}), false);
    TDirectDrawSurface dest(4, 1);
    DrawStretched(item, dest, TRect{0, 0, 4, 1}, 0);
    // Changed without a new upload, so the draw itself must notice that its smooth copy, 0, 25,
    // 75, 100, no longer suits. Nearest pixels give 0, 0, 100, 100, and the two zeros are the key.
    item.Transparent = true;
    // Wipes the first draw's pixels; otherwise its greys would remain where the key is now left
    // out.
    ClearSurface(dest, ColourOf('o'));
    DrawStretched(item, dest, TRect{0, 0, 4, 1}, 0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"oo??"}));
    // RowsOf shows this grey just as a question mark, so its value, 100 in each channel, is
    // checked here.
    EXPECT_EQ(dest.Pixel(3, 0), 0x646464u);
}

TEST(DrawStretched, OnA16BitDisplayTheFilteredPixelsKeepTheDisplaysPrecision)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Greys({{0, 255}}), false, 16);
    TDirectDrawSurface dest(5, 1);
    DrawStretched(item, dest, TRect{0, 0, 5, 1}, 0);
    for (int x = 0; x < 5; ++x) {
        const std::uint32_t pixel = dest.Pixel(x, 0);
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF;
        // A five-bit value is widened by repeating its top bits below it: 15 becomes 120 + 3 =
        // 123, which passes, while 128 fails because 16 widens to 132. Green does the same with
        // six bits.
        EXPECT_EQ(red, (red >> 3 << 3) | (red >> 5)) << x;
        EXPECT_EQ(green, (green >> 2 << 2) | (green >> 6)) << x;
    }
    // The middle pixel lies halfway between black and white. Without these two checks, a
    // nearest-pixel draw would pass the loop above, as 0 and 255 fit the display exactly.
    EXPECT_NE(dest.Pixel(2, 0), 0u);
    EXPECT_NE(dest.Pixel(2, 0), 0xFFFFFFu);
}

// Each pixel of a scaled window is worked out from its place in the whole
// rectangle, so any part of the window, scaled alone, holds the same pixels
// as that part of the whole window: what lets a draw keep only a part.
TEST(ScalePatternWindow, APartScaledAloneIsThatPartOfTheWhole)
{
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 53 + y * 7) % 256, (x * 11 + y * 97) % 256, (x * y * 5) % 256));
    // The width and height are those of the whole rectangle. The cases pair both filters with
    // shrinking and enlarging, one of them with a different direction on each axis, since the axes
    // are scaled separately.
    const struct {
        const char* what;
        long long width, height;
        TScaleFilter filter;
        int bitCount;
    } cases[] = {
        {"shrunk", 16, 9, TScaleFilter::Smooth, 32},     {"shrunk by a fraction", 29, 17, TScaleFilter::Smooth, 32},
        {"enlarged", 90, 61, TScaleFilter::Smooth, 32}, {"shrunk across, enlarged down", 20, 50, TScaleFilter::Smooth, 32},
        {"at 16 bits", 29, 40, TScaleFilter::Smooth, 16}, {"nearest", 50, 13, TScaleFilter::Nearest, 32},
    };
    for (const auto& c : cases) {
        TPictureCollection items;
        TPictureCollectionItem& item = UploadedItem(items, "x", picture, false, c.bitCount);
        const TRect pattern = item.PatternRect(0);
        const TWindow all{0, 0, int(c.width), int(c.height)};
        const std::vector<std::uint32_t> whole = ScalePatternWindow(item.Surface(), pattern, c.width, c.height, all,
                                                                    c.filter);
        // A single corner pixel, a block inside, the block in the bottom right corner, and a
        // middle row lacking its first and last pixel: parts that begin and end both at the edges
        // and away from them.
        for (const TWindow part : {TWindow{0, 0, 1, 1}, TWindow{3, 2, 5, 4}, TWindow{c.width - 4, c.height - 3, 4, 3},
                                   TWindow{1, c.height / 2, int(c.width) - 2, 1}}) {
            const std::vector<std::uint32_t> alone = ScalePatternWindow(item.Surface(), pattern, c.width, c.height,
                                                                        part, c.filter);
            for (int y = 0; y < part.Height; ++y)
                for (int x = 0; x < part.Width; ++x)
                    ASSERT_EQ(alone[std::size_t(y) * part.Width + x],
                              whole[std::size_t(part.Top + y) * c.width + part.Left + x])
                        << c.what << " at " << part.Left + x << "," << part.Top + y;
        }
    }
}

// A photograph that can be read again from its file: its stretched draws
// are served from the scaled copy, and still give the pixels of the picture
// held all along.
class StretchedFromFile : public ::testing::Test {
protected:
    // Sets up two items with the same pixels. The one in items also names its file, and PNG is
    // lossless, so reading it again gives identical pixels. The one in reference has no file to go
    // back to, and draws the expected surface.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 37 + y * 5) % 256, (y * 41) % 256, (x * y) % 256));
        file = folder.filePath(QStringLiteral("dial.png"));
        ASSERT_TRUE(picture.save(file));
        TPictureCollectionItem& item = items.Add();
        item.Picture = picture;
        item.PictureFile = file;
        item.Transparent = false;
        item.Upload(32);
        TPictureCollectionItem& plain = reference.Add();
        plain.Picture = picture;
        plain.Transparent = false;
        plain.Upload(32);
        DrawStretched(reference[0], expected, rect, 0);
    }

    // Inside part, where the rectangle lies on the surface.
    void ExpectDrawnInFull(const TDirectDrawSurface& surface, const TRect& part, const char* what)
    {
        // Rows are limited to the rectangle, which leaves some of the surface free above and
        // below. Columns need just the surface's 0 to 64, because the rectangle reaches past both
        // sides. A failed ASSERT here leaves this helper but not the test that called it.
        for (int y = std::max(part.Top, rect.Top); y < std::min(part.Bottom, rect.Bottom); ++y)
            for (int x = std::max(part.Left, 0); x < std::min(part.Right, 64); ++x)
                ASSERT_EQ(surface.Pixel(x, y), expected.Pixel(x, y)) << what << " at " << x << "," << y;
    }

    // Removed together with the fixture, so the picture's file stays readable for the whole test.
    QTemporaryDir folder;
    QString file;
    TPictureCollection items, reference;
    const TRect rect{-5, 2, 70, 62};   // shrunk across, enlarged down, cut on the left
    TDirectDrawSurface expected{64, 64};
};

TEST_F(StretchedFromFile, ThePicturesOwnPixelsGoOnceTheScaledCopyServesItsDraws)
{
    TDirectDrawSurface surface(64, 64);
    DrawStretched(items[0], surface, rect, 0);
    // With a file to read from and a scaled copy to draw from, the full-size pixels are dropped
    // after the first draw. The item must still count as initialised, or later draws would be
    // skipped.
    EXPECT_FALSE(items[0].Surface().HoldsPixels());
    EXPECT_TRUE(items[0].Initialized());
    ExpectDrawnInFull(surface, TRect{0, 0, 64, 64}, "first draw");
    // A rectangle of another size is resampled from the picture read again.
    TDirectDrawSurface other(64, 64), otherExpected(64, 64);
    DrawStretched(items[0], other, TRect{0, 0, 33, 47}, 0);
    DrawStretched(reference[0], otherExpected, TRect{0, 0, 33, 47}, 0);
    EXPECT_EQ(RowsOf(other), RowsOf(otherExpected));
    // Reading the picture again for the new size must not leave its pixels in memory afterwards.
    EXPECT_FALSE(items[0].Surface().HoldsPixels());
}

// The parameter is the raw 32-bit value given to the clear and expected back unchanged, top byte
// included.
class ClearSurface_ : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ClearSurface_, GivesEveryPixelTheRawValue)
{
    TDirectDrawSurface surface = SurfaceOf({"RGB", "W.Y"});
    ClearSurface(surface, GetParam());
    // Through a const reference just const members can be called, so the clear must be visible to
    // a plain reader, with no changing call in between.
    const TDirectDrawSurface& seen = surface;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(seen.Pixel(x, y), GetParam());
}

// The surface starts yellow, so a pixel that neither the clear nor the draw reached would stand
// out. The rectangle has the picture's own size, which lets the letters be compared directly.
TEST_P(ClearSurface_, AnOpaqueDrawAfterTheClearLeavesTheClearAroundIt)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), false);
    TDirectDrawSurface surface = SurfaceOf({"YYYYY", "YYYYY", "YYYYY", "YYYYY"});
    ClearSurface(surface, GetParam());
    DrawStretched(item, surface, TRect{2, 1, 4, 3}, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            if (!inside) {
                EXPECT_EQ(surface.Pixel(x, y), GetParam()) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(RowsOf(surface)[1].substr(2, 2), "RG");
    EXPECT_EQ(RowsOf(surface)[2].substr(2, 2), "BW");
}

TEST_P(ClearSurface_, TheLastClearWins)
{
    TDirectDrawSurface surface = SurfaceOf({"RG"});
    ClearSurface(surface, 0x123456);
    // Makes the two pixels differ between clears. The later clears must cover this write as well
    // as the earlier value, so both pixels end up equal.
    surface.SetPixel(0, 0, ColourOf('B'));
    ClearSurface(surface, ColourOf('W'));
    ClearSurface(surface, GetParam());
    EXPECT_EQ(surface.Pixel(0, 0), GetParam());
    EXPECT_EQ(surface.Pixel(1, 0), GetParam());
}

// Black and other values of one repeated byte, and a value of four
// different bytes.
INSTANTIATE_TEST_SUITE_P(Values, ClearSurface_, ::testing::Values(0u, 0x7F7F7F7Fu, 0xAB123456u, 0x00204050u));

} // namespace
