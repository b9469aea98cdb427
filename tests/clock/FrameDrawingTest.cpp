#include "DrawRotated.h"
#include "DrawStretched.h"
#include "FrameDrawing.h"
#include "PixelFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A picture of distinct colours: a rod down the middle, black (the key)
// round it when it stands for a hand.
QImage Rod(int width, int height, int shade, bool keyBorder)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, keyBorder && (x == 0 || x == width - 1 || y == 0)
                                       ? qRgb(0, 0, 0)
                                       : qRgb(40 + x * 20, 40 + y * 9, shade));
    return picture;
}

struct Turned {
    int item;
    int width, height;
    double angle;
};

// The same pictures twice: one set for the tracked drawing, one for the
// frames drawn in full, so neither leans on the other's cached copies.
struct Pictures {
    TPictureCollection items;

    Pictures()
    {
        UploadedItem(items, "dial", Rod(12, 12, 200, false), false);
        for (int hand = 0; hand < 3; ++hand)
            UploadedItem(items, QStringLiteral("hand%1").arg(hand), Rod(3 + hand, 7 + 2 * hand, 60 * hand, true),
                         true);
    }
};

const TRect DialRect{6, 5, 36, 35};
const std::uint32_t ClearValue = 0x0A0B0C;

void DrawInFull(Pictures& pictures, TDirectDrawSurface& surface, const std::vector<Turned>& draws)
{
    ClearSurface(surface, ClearValue);
    DrawStretched(pictures.items[0], surface, DialRect, 0);
    for (const Turned& draw : draws)
        DrawRotated(pictures.items[draw.item], surface, 20, 19, draw.width, draw.height, 0, 0.5, 0.85, draw.angle);
}

// The next frame's turned draws: mostly the last frame's, some turned on,
// now and then one gone, one more, or another picture in a place.
std::vector<Turned> NextDraws(std::vector<Turned> draws, std::mt19937& random)
{
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    for (Turned& draw : draws) {
        if (chance(30))
            draw.angle += std::uniform_real_distribution<double>(0.05, 0.8)(random);
        if (chance(5))
            draw.item = std::uniform_int_distribution<int>(1, 3)(random);
    }
    if (!draws.empty() && chance(8))
        draws.pop_back();
    if (draws.size() < 5 && chance(10)) {
        const int item = std::uniform_int_distribution<int>(1, 3)(random);
        draws.push_back(Turned{item, 9 + 3 * item, 20 + 4 * item, std::uniform_real_distribution<double>(0, 6.3)(random)});
    }
    return draws;
}

// Frames that repeat the clear and the dial and move some of the turned
// draws: each is, pixel for pixel, the frame drawn in full, and what it
// calls changed holds every pixel that differs from the frame before. The
// first frame, and any frame after a write from elsewhere, is all changed.
TEST(FrameDrawing, EveryFrameIsTheFrameDrawnInFullAndItsChangesHoldAllThatDiffers)
{
    Pictures tracked, reference;
    TFrameDrawing drawing;
    TDirectDrawSurface surface(40, 38);
    std::mt19937 random(20261217);
    std::vector<Turned> draws = {{1, 12, 24, 0.3}, {2, 15, 28, 2.0}, {3, 18, 32, 4.4}, {2, 15, 28, 2.0}};
    TDirectDrawSurface before(40, 38);
    int partial = 0;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 120)
            surface.SetPixel(3, 3, 0x123456);   // a write behind the drawing's back
        drawing.Clear(surface, ClearValue);
        drawing.DrawStretched(tracked.items[0], surface, DialRect, 0);
        for (const Turned& draw : draws)
            drawing.DrawRotated(tracked.items[draw.item], surface, 20, 19, draw.width, draw.height, 0, 0.5, 0.85,
                                draw.angle);
        const QRegion changed = drawing.TakeChanged(surface);

        TDirectDrawSurface expected(40, 38);
        DrawInFull(reference, expected, draws);
        const bool whole = changed == QRegion(0, 0, 40, 38);
        if (frame == 0 || frame == 120) {
            EXPECT_TRUE(whole) << "frame " << frame;
        }
        partial += !whole;
        for (int y = 0; y < 38; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(surface.Pixel(x, y), expected.Pixel(x, y)) << "frame " << frame << " at " << x << "," << y;
                if (frame > 0) {
                    ASSERT_TRUE(before.Pixel(x, y) == expected.Pixel(x, y) || changed.contains(QPoint(x, y)))
                        << "frame " << frame << " changed at " << x << "," << y << " outside the changes";
                }
            }
        }
        before = std::move(expected);
        draws = NextDraws(draws, random);
    }
    // Most frames repeat the dial, so most must be told as parts.
    EXPECT_GT(partial, 150);
}

// A dial read from its file is drawn from its scaled copy, and read again
// for a rectangle of another size. When the file can no longer be read,
// the frame fails at the dial: the dial's area then shows the clear, not
// what the last frame left there.
TEST(FrameDrawing, ADialThatCannotBeRemadeLeavesTheClearInItsArea)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("dial.png"));
    ASSERT_TRUE(Rod(12, 12, 200, false).save(file));
    TPictureCollection items;
    TPictureCollectionItem& dial = items.Add();
    dial.PictureFile = file;
    dial.Transparent = false;
    dial.Upload(32);
    TPictureCollectionItem& hand = UploadedItem(items, QStringLiteral("hand"), Rod(5, 11, 120, true), true);

    TFrameDrawing drawing;
    TDirectDrawSurface surface(40, 38);
    drawing.Clear(surface, ClearValue);
    drawing.DrawStretched(dial, surface, DialRect, 0);
    drawing.DrawRotated(hand, surface, 20, 19, 15, 28, 0, 0.5, 0.85, 2.0);
    drawing.TakeChanged(surface);
    ASSERT_FALSE(dial.Surface().HoldsPixels()) << "the dial's own pixels were kept";
    ASSERT_NE(surface.Pixel(20, 19), ClearValue) << "the first frame drew nothing over the clear";

    ASSERT_TRUE(QFile::remove(file));
    drawing.Clear(surface, ClearValue);
    drawing.DrawStretched(dial, surface, TRect{4, 3, 38, 36}, 0);
    drawing.DrawRotated(hand, surface, 20, 19, 15, 28, 0, 0.5, 0.85, 2.5);
    EXPECT_THROW(drawing.TakeChanged(surface), EPictureCollectionError);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            ASSERT_EQ(surface.Pixel(x, y), ClearValue) << "at " << x << "," << y;
}

} // namespace
