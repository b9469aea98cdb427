#include "DXDraw.h"
#include "DXImageList.h"
#include "DrawStretched.h"
#include "ImageCatalogue.h"

#include <QApplication>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A control of 100 × 100 on the screen, started by the test itself, and a
// list drawing on it.
struct ShownControl {
    TDXDraw control;
    TDXImageList list;

    ShownControl()
    {
        control.AutoInitialize = false;
        control.resize(100, 100);
        control.show();
        QApplication::processEvents();
        list.SetDXDraw(&control);
    }

    // The catalogue loaded before the control starts: the dial it uploads.
    TPictureCollectionItem& DialLoadedThenStarted()
    {
        LoadImageCatalogue(list);
        control.Initialize();
        return list.Items[0];
    }
};

TEST(ImageCatalogue, HoldsTheFivePicturesInOrderWithTheirSizesAndTransparency)
{
    TDXImageList list;
    LoadImageCatalogue(list);
    const struct {
        const char* name;
        int width, height;
        bool transparent;
    } expected[] = {{"pendral", 1344, 1344, false},
                    {"eixo", 81, 81, true},
                    {"h", 129, 440, true},
                    {"m", 107, 526, true},
                    {"s", 107, 526, true}};
    ASSERT_EQ(list.Items.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TPictureCollectionItem& item = list.Items[i];
        EXPECT_EQ(item.Name, QString::fromLatin1(expected[i].name)) << i;
        EXPECT_EQ(ImageWidth(item), expected[i].width) << expected[i].name;
        EXPECT_EQ(ImageHeight(item), expected[i].height) << expected[i].name;
        EXPECT_EQ(item.Transparent, expected[i].transparent) << expected[i].name;
        EXPECT_EQ(item.TransparentColor, 0x000000u) << expected[i].name;
        EXPECT_EQ(item.PatternWidth, 0) << expected[i].name;
        EXPECT_EQ(item.PatternHeight, 0) << expected[i].name;
        EXPECT_EQ(item.SkipWidth, 0) << expected[i].name;
        EXPECT_EQ(item.SkipHeight, 0) << expected[i].name;
        EXPECT_FALSE(item.SystemMemory) << expected[i].name;
    }
}

// The check that lets a caller report an unreadable picture before it
// waits for the decode: every picture of the catalogue passes it.
TEST(ImageCatalogue, EveryPicturePassesTheHeaderCheck)
{
    EXPECT_NO_THROW(CheckImageCatalogue());
}

TEST(ImageCatalogue, IsUploadedAtOnceWhenTheControlHasAlreadyStarted)
{
    ShownControl shown;
    TDXDraw& control = shown.control;
    TDXImageList& list = shown.list;
    control.Initialize();
    LoadImageCatalogue(list);
    for (int i = 0; i < list.Items.Count(); ++i)
        EXPECT_TRUE(list.Items[i].Initialized()) << i;
}

// Once on its surface a picture is not held decoded as well; the next start
// reads it again and puts the same pixels on the new surface.
TEST(ImageCatalogue, APictureOnItsSurfaceIsNotKeptDecodedAndComesBackOnTheNextStart)
{
    ShownControl shown;
    TPictureCollectionItem& dial = shown.DialLoadedThenStarted();
    EXPECT_TRUE(dial.Picture.isNull());
    EXPECT_EQ(ImageWidth(dial), 1344);
    EXPECT_EQ(ImageHeight(dial), 1344);
    const std::vector<std::uint32_t> first(dial.Surface().Bits(), dial.Surface().Bits() + 1344 * 1344);
    shown.control.Initialize();
    ASSERT_TRUE(dial.Initialized());
    ASSERT_EQ(dial.Surface().Width(), 1344);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), dial.Surface().Bits()));
}

// Once the dial is scaled for the control, its photograph is not held on
// its surface as well; it is read again from the resources, to the same
// pixels, when the surface is next read.
TEST(ImageCatalogue, TheDialsPhotographComesBackAfterItsScaledCopyServedTheDraw)
{
    ShownControl shown;
    TPictureCollectionItem& dial = shown.DialLoadedThenStarted();
    const std::vector<std::uint32_t> uploaded(dial.Surface().Bits(), dial.Surface().Bits() + 1344 * 1344);
    TDirectDrawSurface first(100, 100), second(100, 100);
    DrawStretched(dial, first, TRect{0, 0, 100, 100}, 0);
    EXPECT_FALSE(dial.Surface().HoldsPixels());
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), dial.Surface().Bits()));
    dial.Scaled().Forget();
    DrawStretched(dial, second, TRect{0, 0, 100, 100}, 0);
    for (int y = 0; y < 100; ++y)
        ASSERT_TRUE(std::equal(first.Row(y), first.Row(y) + 100, second.Row(y))) << y;
}

// The read begun at start-up scales the dial for the size the control
// will most likely have. The first frame's draw takes that copy where it
// fits the control's depth and size, and lets the photograph's own pixels
// go as a copy made there would; either way it draws the dial the frame
// would have scaled itself.
struct EarlyDialCase {
    const char* what;
    int bitCount;
    QSize guessed;
    bool copyTaken;
};

std::ostream& operator<<(std::ostream& out, const EarlyDialCase& c)
{
    return out << c.what;
}

class ImageCatalogueEarlyDial : public ::testing::TestWithParam<EarlyDialCase> {};

TEST_P(ImageCatalogueEarlyDial, IsTakenWhereItFitsAndDrawsAsTheFrameWould)
{
    const EarlyDialCase& c = GetParam();
    ShownControl shown;
    shown.control.Initialize();
    ASSERT_NE(shown.control.DisplayBitCount(), 16) << "the cases assume a display of full depth";
    StartReadingImageCatalogue();
    PrepareImageCatalogue(c.bitCount == 0 ? shown.control.DisplayBitCount() : c.bitCount);
    PrepareImageCatalogueDial(c.guessed);
    LoadImageCatalogue(shown.list);
    TPictureCollectionItem& dial = shown.list.Items[0];
    ASSERT_TRUE(dial.Initialized());
    const TWindow whole{0, 0, 100, 100};
    EXPECT_EQ(dial.Scaled().Holds(0, true, 100, 100, whole), c.copyTaken);

    TDirectDrawSurface drawn(100, 100);
    DrawStretched(dial, drawn, TRect{0, 0, 100, 100}, 0);
    EXPECT_FALSE(dial.Surface().HoldsPixels());
    TDXImageList reference;
    LoadImageCatalogue(reference);
    reference.Items[0].Upload(shown.control.DisplayBitCount());
    TDirectDrawSurface expected(100, 100);
    DrawStretched(reference.Items[0], expected, TRect{0, 0, 100, 100}, 0);
    for (int y = 0; y < 100; ++y)
        ASSERT_TRUE(std::equal(drawn.Row(y), drawn.Row(y) + 100, expected.Row(y))) << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCatalogueEarlyDial,
    ::testing::Values(EarlyDialCase{"AtTheControlsSizeAndDepth", 0, QSize(100, 100), true},
                      // A wider surface fits the dial to its height alike.
                      EarlyDialCase{"OnAWiderSurfaceOfTheSameHeight", 0, QSize(160, 100), true},
                      EarlyDialCase{"ForAnotherSize", 0, QSize(80, 80), false},
                      EarlyDialCase{"ForAnotherDepth", 16, QSize(100, 100), false}),
    [](const ::testing::TestParamInfo<EarlyDialCase>& info) { return std::string(info.param.what); });

TEST(ImageCatalogue, TheHandsAreDrawnOnExactBlack)
{
    TDXImageList list;
    LoadImageCatalogue(list);
    for (int i = 1; i < 5; ++i) {
        const QImage& picture = list.Items[i].Picture;
        EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0u) << i;
        EXPECT_EQ(picture.pixel(picture.width() - 1, 0) & 0xFFFFFF, 0u) << i;
    }
}

} // namespace
