#include "AssetFiles.h"
#include "JpegFrame.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class DialImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_dial = AssetFiles::image("pendral.jpg").convertToFormat(QImage::Format_RGB32); }
    static void TearDownTestSuite() { s_dial = QImage(); }
    static QImage s_dial;
};
QImage DialImage::s_dial;

TEST(DialPicture, IsABaselineJpeg1344Square8BitsThreeComponents)
{
    const JpegFrame frame = readFrame(AssetFiles::bytes("pendral.jpg"));
    EXPECT_EQ(frame.marker, 0xC0);
    EXPECT_EQ(frame.precision, 8);
    EXPECT_EQ(frame.width, 1344);
    EXPECT_EQ(frame.height, 1344);
    EXPECT_EQ(frame.components, 3);
}

// Every component at full resolution: subsampled chroma would smear the
// grain and the gold's hue over blocks of pixels.
TEST(DialPicture, KeepsFullResolutionChroma)
{
    const JpegFrame frame = readFrame(AssetFiles::bytes("pendral.jpg"));
    ASSERT_EQ(frame.sampling.size(), 3u);
    for (int factors : frame.sampling)
        EXPECT_EQ(factors, 0x11);
}

TEST_F(DialImage, CornersAreBlack)
{
    ASSERT_EQ(s_dial.size(), QSize(1344, 1344));
    const int n = 120;
    for (QPoint corner : {QPoint(0, 0), QPoint(1344 - n, 0), QPoint(0, 1344 - n), QPoint(1344 - n, 1344 - n)})
        for (int y = corner.y(); y < corner.y() + n; ++y)
            for (int x = corner.x(); x < corner.x() + n; ++x) {
                const QRgb p = s_dial.pixel(x, y);
                // JPEG leaves a trace of ringing even on flat black.
                ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), 6) << "at " << x << "," << y;
            }
}

// The clock is round and centred: coming in from the picture's edge along
// both centre lines and both diagonals, the bezel begins as far from the
// centre on one side as on the other.
TEST_F(DialImage, ClockIsCentredOnThePictureCentre)
{
    const double c = 672.0;
    auto lit = [](QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) > 24; };
    const QPointF directions[] = {{1, 0}, {0, 1}, {M_SQRT1_2, M_SQRT1_2}, {M_SQRT1_2, -M_SQRT1_2}};
    for (QPointF d : directions) {
        auto rimDistance = [&](double sign) {
            for (double r = 671.0; r > 0; r -= 0.25) {
                const int x = int(std::floor(c + sign * d.x() * r));
                const int y = int(std::floor(c + sign * d.y() * r));
                if (s_dial.valid(x, y) && lit(s_dial.pixel(x, y)))
                    return r;
            }
            return 0.0;
        };
        const double forward = rimDistance(1.0);
        const double backward = rimDistance(-1.0);
        EXPECT_GT(forward, 600.0);
        EXPECT_NEAR(forward, backward, 1.5) << "direction " << d.x() << "," << d.y();
    }
}

// The middle of the face holds nothing the eye could take for a hand: it is
// bare, light enamel out to well past the axle.
TEST_F(DialImage, MiddleOfTheFaceIsBareEnamel)
{
    const double c = 672.0;
    for (int y = 300; y < 1044; ++y)
        for (int x = 300; x < 1044; ++x) {
            if (std::hypot(x + 0.5 - c, y + 0.5 - c) > 330.0)
                continue;
            const QRgb p = s_dial.pixel(x, y);
            ASSERT_GT(qGray(p), 200) << "at " << x << "," << y;
            ASSERT_LT(std::abs(qRed(p) - qBlue(p)), 40) << "enamel is near white at " << x << "," << y;
        }
}

// The bezel is gilt: along the top of the ring red leads green, and green
// leads blue, as in gold.
TEST_F(DialImage, BezelIsGilt)
{
    int golden = 0;
    for (int y = 8; y < 124; ++y) {
        const QRgb p = s_dial.pixel(672, y);
        if (qRed(p) > qGreen(p) && qGreen(p) > qBlue(p) + 20)
            ++golden;
    }
    EXPECT_GT(golden, 90);
}

} // namespace
