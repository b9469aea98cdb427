#include "AssetFiles.h"
#include "BmpHeader.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using AssetFiles::isBlack;
using AssetFiles::isKeyColour;

namespace {

// The keyed pictures the frame draws with black as the transparent colour.
struct KeyedCase {
    const char* name;
    int width;
    int height;
};

const KeyedCase kKeyedPictures[] = {
    {"h.bmp", 129, 440},
    {"m.bmp", 107, 526},
    {"s.bmp", 107, 526},
    {"eixo.bmp", 81, 81},
};

// GoogleTest finds this overload through the argument's namespace and prints the file name instead
// of the struct's bytes.
void PrintTo(const KeyedCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyedPicture : public ::testing::TestWithParam<KeyedCase> {};

TEST_P(KeyedPicture, IsAnUncompressed24BitBitmapOfItsSize)
{
    const KeyedCase c = GetParam();
    const QByteArray file = AssetFiles::bytes(c.name);
    const BmpHeader h = BmpHeader::parse(file);
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.magic, QByteArray("BM"));
    EXPECT_EQ(h.fileSize, quint32(file.size()));
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height); // positive: stored bottom up, so drawn upright
    EXPECT_EQ(h.planes, 1u);
    EXPECT_EQ(h.bitCount, 24u);
    EXPECT_EQ(h.compression, 0u);
    // Bytes after the pixel data are allowed here, but the file may not end before the last row.
    EXPECT_LE(qsizetype(h.pixelOffset) + h.pixelBytes(), file.size());
}

TEST_P(KeyedPicture, EveryPixelIsExactBlackOrOutsideTheKey)
{
    const QImage img = AssetFiles::image(GetParam().name);
    int visible = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (isBlack(p))
                continue;
            ++visible;
            // A pixel such as (5, 2, 5) would be visible on a deep display but turn transparent on
            // a 16-bit one, leaving a hole in the picture.
            ASSERT_FALSE(isKeyColour(p)) << "at " << x << "," << y;
        }
    // An all-black picture would pass the loop without one check, so a minimum of visible pixels
    // is asked for.
    EXPECT_GT(visible, img.width()) << "the picture is all background";
}

// The second hand is left out: an 18-pixel rod on a 107-pixel canvas can
// only lie half a pixel off the centre line; its own test pins its columns.
class SymmetricPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(SymmetricPicture, ShapeIsSymmetricAboutTheVerticalCentreLine)
{
    const QImage img = AssetFiles::image(GetParam());
    const int w = img.width();
    // The middle column of an odd width is its own mirror and is left out: with a width of 129,
    // columns 0 to 63 are held against 128 to 65.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < w / 2; ++x)
            ASSERT_EQ(isBlack(img.pixel(x, y)), isBlack(img.pixel(w - 1 - x, y))) << "at " << x << "," << y;
}

// On the white face a fringe darker than the picture itself would show as a
// dark outline: edge pixels must not be darker than the darkest inner pixel.
// A rendered rim that turns from the light, as a round rod's does, may come
// within a tenth of that darkest tone; an edge blended toward the black
// around it, at half coverage, falls a quarter or more below.
TEST_P(KeyedPicture, EdgesFadeTowardThePicturesOwnToneNotTowardBlack)
{
    const QImage img = AssetFiles::image(GetParam().name);
    auto blackAt = [&img](int x, int y) { return !img.valid(x, y) || isBlack(img.pixel(x, y)); };
    int darkestInner = 256;
    int darkestEdge = 256;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (blackAt(x, y))
                continue;
            const int level = qGray(img.pixel(x, y));
            const bool edge = blackAt(x - 1, y) || blackAt(x + 1, y) || blackAt(x, y - 1) || blackAt(x, y + 1);
            int& darkest = edge ? darkestEdge : darkestInner;
            darkest = std::min(darkest, level);
        }
    ASSERT_LT(darkestInner, 256);
    EXPECT_GE(darkestEdge, 0.9 * darkestInner);
}

std::string baseName(const char* file)
{
    // GoogleTest allows no dot in a test name, so the name is cut at the first one: "eixo.bmp"
    // gives "eixo".
    return QString::fromLatin1(file).section('.', 0, 0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Artwork, KeyedPicture, ::testing::ValuesIn(kKeyedPictures),
                         [](const auto& info) { return baseName(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Artwork, SymmetricPicture, ::testing::Values("h.bmp", "m.bmp", "eixo.bmp"),
                         [](const auto& info) { return baseName(info.param); });

// The hour and the minute hand pivot on the centre of a boss as wide as the
// picture that touches the bottom and both sides.
class BossedHand : public ::testing::TestWithParam<const char*> {};

TEST_P(BossedHand, BossFillsTheWidthAndCentresOnThePivot)
{
    const QImage img = AssetFiles::image(GetParam());
    const double w = img.width();
    const double radius = w / 2;
    const double pivotX = w / 2;
    // The boss is a circle of half the width resting on the bottom edge. For h.bmp, 129 by 440,
    // the radius is 64.5 and the pivot lies at (64.5, 375.5); for m.bmp it lies at (53.5, 472.5).
    const double pivotY = img.height() - w / 2;
    for (int y = int(pivotY - radius); y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double d = std::hypot(x + 0.5 - pivotX, y + 0.5 - pivotY);
            // Pixels between radius - 1 and radius + 0.5 are not judged, since the rim may cover
            // them in part.
            if (d <= radius - 1.0) {
                ASSERT_FALSE(isBlack(img.pixel(x, y))) << "hole in the boss at " << x << "," << y;
            }
            // Below the pivot only the boss may be drawn.
            if (y + 0.5 > pivotY && d >= radius + 0.5) {
                ASSERT_TRUE(isBlack(img.pixel(x, y))) << "outside the boss at " << x << "," << y;
            }
        }
    // For h.bmp this is row 375, whose pixel centres lie at 375.5, exactly level with the pivot.
    // There the boss is at its widest and must reach both sides.
    const int pivotRow = int(pivotY);
    EXPECT_FALSE(isBlack(img.pixel(0, pivotRow)));
    EXPECT_FALSE(isBlack(img.pixel(img.width() - 1, pivotRow)));
    EXPECT_FALSE(isBlack(img.pixel(img.width() / 2, img.height() - 1)));
}

TEST_P(BossedHand, TipReachesTheTopRowOnTheCentreLine)
{
    const QImage img = AssetFiles::image(GetParam());
    const int centre = img.width() / 2;
    EXPECT_FALSE(isBlack(img.pixel(centre, 0)));
    // Black corners beside a visible centre show that the tip is narrower than the picture.
    EXPECT_TRUE(isBlack(img.pixel(0, 0)));
    EXPECT_TRUE(isBlack(img.pixel(img.width() - 1, 0)));
}

INSTANTIATE_TEST_SUITE_P(Artwork, BossedHand, ::testing::Values("h.bmp", "m.bmp"),
                         [](const auto& info) { return baseName(info.param); });

TEST(SecondHandPicture, IsARodInColumns45To62FromRow0ToRow486)
{
    const QImage img = AssetFiles::image("s.bmp");
    ASSERT_EQ(img.size(), QSize(107, 526));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The rod runs past the turning point, which the frame puts at row 472.5 of this
            // picture, and so has a short tail.
            const bool rod = x >= 45 && x <= 62 && y <= 486;
            ASSERT_EQ(!isBlack(img.pixel(x, y)), rod) << "at " << x << "," << y;
        }
}

TEST(SecondHandPicture, IsRed)
{
    const QImage img = AssetFiles::image("s.bmp");
    for (int x = 45; x <= 62; ++x) {
        const QRgb p = img.pixel(x, 240);
        EXPECT_GT(qRed(p), qGreen(p) + 60) << "column " << x;
        EXPECT_GT(qRed(p), qBlue(p) + 60) << "column " << x;
    }
}

TEST(AxlePicture, IsARoundCapFillingItsSquare)
{
    const QImage img = AssetFiles::image("eixo.bmp");
    // The division must be in floating point: 81 / 2.0 is 40.5, the centre of pixel 40, while a
    // whole-number 40 would shift the circle by half a pixel.
    const double c = img.width() / 2.0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            if (d <= c - 1.0) {
                ASSERT_FALSE(isBlack(img.pixel(x, y))) << "at " << x << "," << y;
            }
            if (d >= c + 0.5) {
                ASSERT_TRUE(isBlack(img.pixel(x, y))) << "at " << x << "," << y;
            }
        }
    // Touches all four sides at their middles.
    const int mid = img.width() / 2;
    for (QPoint p : {QPoint(mid, 0), QPoint(mid, img.height() - 1), QPoint(0, mid), QPoint(img.width() - 1, mid)})
        EXPECT_FALSE(isBlack(img.pixel(p))) << p.x() << "," << p.y();
}

} // namespace
