#include "ClockFrame.h"
#include "DXDraw.h"
#include "DXImageList.h"
#include "PixelFixtures.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const std::uint32_t White = 0xFFFFFF, Blue = 0x0000FF, Green = 0x00FF00, Red = 0xFF0000, Yellow = 0xFFFF00;

// A hand of the catalogue's geometry: a rod up the middle from the top to the
// pivot, on black.
QImage Hand(int width, int height, QRgb colour)
{
    QImage picture = PlainPicture(width, height, qRgb(0, 0, 0));
    QPainter painter(&picture);
    painter.fillRect(width / 2 - 8, 0, 16, height - width / 2, colour);
    return picture;
}

// The clock drawn for real: a control, its image list with pictures of the
// catalogue's sizes, and the frame at a fixed time.
class FrameOnControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        control.AutoInitialize = false;
        control.resize(400, 400);
        control.show();
        QApplication::processEvents();
        list.SetDXDraw(&control);
        Add("pendral", PlainPicture(1344, 1344, qRgb(255, 255, 255)), false);
        Add("eixo", PlainPicture(81, 81, qRgb(255, 255, 0)), true);
        Add("h", Hand(129, 440, qRgb(0, 0, 255)), true);
        Add("m", Hand(107, 526, qRgb(0, 255, 0)), true);
        Add("s", Hand(107, 526, qRgb(255, 0, 0)), true);
        control.Initialize();
    }

    void Add(const char* name, const QImage& picture, bool transparent)
    {
        TPictureCollectionItem& item = list.Items.Add();
        item.Name = QString::fromLatin1(name);
        item.Picture = picture;
        item.Transparent = transparent;
    }

    std::uint32_t At(int x, int y) { return control.Surface().Pixel(x, y); }

    TDXDraw control;
    TDXImageList list;
    TDXDrawLayer layer{control, list};
    // Any second is new to the first frame.
    int lastSecond = -1;
};

TEST_F(FrameOnControl, DrawsTheHandsAtTheirAnglesOverTheDialWithTheAxleOnTop)
{
    RunClockFrame(TimeOfDay{3, 0, 0}, lastSecond, {}, layer);
    EXPECT_EQ(At(200, 200), Yellow);    // the axle over the pivot
    EXPECT_EQ(At(260, 200), Blue);      // the hour hand, pointing right
    EXPECT_EQ(At(200, 130), Red);       // the second hand over the minute hand
    EXPECT_EQ(At(200, 270), White);     // nothing points down
    EXPECT_EQ(At(140, 200), White);
    EXPECT_EQ(At(2, 2), White);         // the dial fills the square surface
}

TEST_F(FrameOnControl, PresentsWhatItDrew)
{
    RunClockFrame(TimeOfDay{9, 45, 0}, lastSecond, {}, layer);
    const QImage& shown = control.VisibleImage();
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 400; x += 7)
            ASSERT_EQ(shown.pixel(x, y), 0xFF000000u | At(x, y)) << x << "," << y;
    EXPECT_EQ(At(140, 200), Green);     // the minute hand at nine
    EXPECT_EQ(At(145, 177), Blue);      // the hour hand three quarters on to ten
    EXPECT_EQ(At(200, 140), Red);       // the second hand at twelve
}

TEST_F(FrameOnControl, KeepsTheSidesBlackOnAWideSurface)
{
    control.resize(600, 400);
    RunClockFrame(TimeOfDay{3, 0, 0}, lastSecond, {}, layer);
    EXPECT_EQ(At(50, 200), 0u);
    EXPECT_EQ(At(550, 200), 0u);
    EXPECT_EQ(At(100, 10), White);
    EXPECT_EQ(At(499, 10), White);
    EXPECT_EQ(At(300, 200), Yellow);
}

TEST_F(FrameOnControl, WithoutTheDialTheSurfaceIsClearedButNotPresented)
{
    RunClockFrame(TimeOfDay{3, 0, 0}, lastSecond, {}, layer);
    const QImage before = control.VisibleImage();
    list.Items[0].Name = QStringLiteral("gone");
    RunClockFrame(TimeOfDay{3, 0, 1}, lastSecond, {}, layer);
    EXPECT_EQ(control.VisibleImage(), before);
    EXPECT_EQ(At(200, 200), 0u);
    control.repaint();
    EXPECT_EQ(control.VisibleImage().pixel(200, 200), 0xFF000000u);
}

} // namespace
