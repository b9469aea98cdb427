#include "AssetFiles.h"
#include "BmpHeader.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QRgb kBoxColour = qRgb(237, 236, 227);

TEST(AboutPicture, IsA32Square24BitBitmap)
{
    const BmpHeader h = BmpHeader::parse(AssetFiles::bytes("sobre.bmp"));
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.width, 32);
    EXPECT_EQ(h.height, 32);
    EXPECT_EQ(h.bitCount, 24u);
    EXPECT_EQ(h.compression, 0u);
}

// The box draws the picture transparent in the colour of its bottom left
// pixel: that must be the box colour, and the clock must not contain it.
TEST(AboutPicture, StandsOnTheBoxColourWhichTheClockAvoids)
{
    const QImage img = AssetFiles::image("sobre.bmp");
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(img.pixel(0, 31) & 0xFFFFFFu, kBoxColour & 0xFFFFFFu);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::hypot(x + 0.5 - 16, y + 0.5 - 16) < 14.0) {
                ASSERT_NE(img.pixel(x, y) & 0xFFFFFFu, kBoxColour & 0xFFFFFFu) << "at " << x << "," << y;
            }
}

TEST(AboutPicture, HasAGoldRimAroundAWhiteDial)
{
    const QImage img = AssetFiles::image("sobre.bmp");
    int gold = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > qBlue(p) + 60 && qGreen(p) > qBlue(p) + 20)
                ++gold;
        }
    EXPECT_GT(gold, 40);
    EXPECT_GT(qGray(img.pixel(21, 21)), 220); // the dial, clear of the hands
}

} // namespace
