#include "DirectDrawSurface.h"
#include "DrawStretched.h"
#include "PixelFixtures.h"

#include <gtest/gtest.h>

namespace {

// A surface that no one has written yet takes a clear to black without
// writing a pixel; any write before the clear must still be cleared, however
// it was made.
TEST(NewSurface, AWriteBeforeAClearToBlackIsCleared)
{
    const struct {
        const char* how;
        void (*write)(TDirectDrawSurface&);
    } cases[] = {
        {"pixel", [](TDirectDrawSurface& s) { s.SetPixel(2, 1, 0x123456); }},
        {"row", [](TDirectDrawSurface& s) { s.Row(1)[2] = 0x123456; }},
        {"bits", [](TDirectDrawSurface& s) { s.Bits()[4 + 2] = 0x123456; }},
        {"clear", [](TDirectDrawSurface& s) { ClearSurface(s, 0x123456); }},
    };
    for (const auto& c : cases) {
        TDirectDrawSurface surface(4, 3);
        c.write(surface);
        ClearSurface(surface, 0);
        const TDirectDrawSurface& seen = surface;
        EXPECT_EQ(seen.Pixel(2, 1), 0u) << c.how;
        EXPECT_EQ(seen.Pixel(0, 0), 0u) << c.how;
    }
}

TEST(NewSurface, AnOpaqueDrawAfterAClearToBlackClearsWhatWasWrittenAroundIt)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), false);
    for (std::uint32_t clear : {0u, 0x00204050u}) {
        TDirectDrawSurface surface(5, 4);
        surface.SetPixel(0, 0, 0x123456);
        surface.SetPixel(4, 2, 0x123456);
        ClearSurface(surface, clear);
        DrawStretched(item, surface, TRect{2, 1, 4, 3}, 0);
        EXPECT_EQ(surface.Pixel(0, 0), clear);
        EXPECT_EQ(surface.Pixel(4, 2), clear);
        EXPECT_EQ(surface.Pixel(1, 1), clear);
        EXPECT_EQ(RowsOf(surface)[2].substr(2, 2), "BW");
    }
}

TEST(NewSurface, StartsBlackAtEveryDepth)
{
    for (int bitCount : {16, 32}) {
        const TDirectDrawSurface surface(300, 300, bitCount);   // large enough to be mapped from the system
        for (int y = 0; y < 300; y += 7)
            for (int x = 0; x < 300; x += 7)
                ASSERT_EQ(surface.Pixel(x, y), 0u) << bitCount;
    }
}

// The pixels let go come back from the remake on the next access, for a
// reader as for a writer; everything else about the surface stays.
TEST(LetPixelsGo, ThePixelsComeBackFromTheRemakeWhenNextNeeded)
{
    TDirectDrawSurface surface = SurfaceOf({"RG", "BW"});
    surface.ColorKey = 0x010203;
    const std::uint64_t serial = surface.Serial();
    int remakes = 0;
    surface.LetPixelsGo([&remakes] {
        ++remakes;
        return SurfaceOf({"RG", "BW"});
    });
    EXPECT_FALSE(surface.HoldsPixels());
    EXPECT_EQ(surface.Width(), 2);
    EXPECT_EQ(surface.Serial(), serial);
    EXPECT_EQ(surface.ColorKey, 0x010203u);
    EXPECT_EQ(remakes, 0);
    EXPECT_EQ(RowsOf(surface), (PixelRows{"RG", "BW"}));
    EXPECT_TRUE(surface.HoldsPixels());
    surface.SetPixel(0, 0, ColourOf('Y'));
    EXPECT_EQ(RowsOf(surface), (PixelRows{"YG", "BW"}));
    EXPECT_EQ(remakes, 1);
}

// A remake that gives other pixels than the surface had is refused, and
// the next access tries again.
TEST(LetPixelsGo, ARemakeOfAnotherSizeOrDepthIsRefused)
{
    const struct {
        const char* what;
        int width, height, bitCount;
    } cases[] = {{"width", 3, 2, 32}, {"height", 2, 1, 32}, {"depth", 2, 2, 16}, {"empty", 0, 0, 32}};
    for (const auto& c : cases) {
        TDirectDrawSurface surface = SurfaceOf({"RG", "BW"});
        bool right = false;
        surface.LetPixelsGo([&] {
            return right ? SurfaceOf({"RG", "BW"}) : TDirectDrawSurface(c.width, c.height, c.bitCount);
        });
        try {
            surface.Pixel(0, 0);
            ADD_FAILURE() << c.what;
        } catch (const EDirectDrawSurfaceError& error) {
            EXPECT_EQ(error.Message(), "Surface cannot be made") << c.what;
        }
        EXPECT_FALSE(surface.HoldsPixels()) << c.what;
        right = true;
        EXPECT_EQ(RowsOf(surface), (PixelRows{"RG", "BW"})) << c.what;
    }
}

} // namespace
