/*
 * Tests the turned drawing of pictures in three ways: small pictures against expected rows of
 * letters, cut or clipped draws against the uncut draw, and many random draws against a slow
 * evaluation of the rotation formulas at each pixel. A picture goes into an item of a collection,
 * is uploaded, drawn on a surface filled with the background letter o, and read back as letters or
 * pixels. Where a test counts drawn pixels, a pixel counts as drawn when it no longer has the
 * background colour, so pictures must not contain that colour. Those counts also keep a comparison
 * from passing when nothing was drawn.
 */
#include "DrawRotated.h"
#include "PixelFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const double Pi = 3.14159265358979323846;

// An arrow pointing up: yellow tip, red shaft, black (the key) around it.
const PixelRows Arrow = {".Y.", ".R.", ".R."};

// Draws the arrow at its own size, with its middle on pixel (2, 2). The sample column at angle 0
// is 1.5 + dx, so dx of -1, 0 and 1 read at 0.5, 1.5 and 2.5, the middles of the picture's pixels.
// At quarter turns the tiny rounding error of sine and cosine therefore cannot move a sample into
// a neighbouring pixel.
PixelRows DrawArrow(double angle)
{
    TPictureCollection items;
    TPictureCollectionItem& arrow = UploadedItem(items, "arrow", PictureOf(Arrow), true);
    TDirectDrawSurface dest = Background(5, 5);
    DrawRotated(arrow, dest, 2, 2, 3, 3, 0, 0.5, 0.5, angle);
    return RowsOf(dest);
}

// The same draw as DrawArrow with the angle given in steps, so both can be held to the same four
// expected pictures.
PixelRows DrawArrowSteps(int steps)
{
    TPictureCollection items;
    TPictureCollectionItem& arrow = UploadedItem(items, "arrow", PictureOf(Arrow), true);
    TDirectDrawSurface dest = Background(5, 5);
    DrawRotatedSteps(arrow, dest, 2, 2, 3, 3, 0, 0.5, 0.5, steps);
    return RowsOf(dest);
}

// The arrow after each quarter turn, clockwise from upright. The middle of the shaft stays at (2,
// 2) in all four, since that is the pivot, and only the tip and the shaft's end change places.
const PixelRows Up = {"ooooo", "ooYoo", "ooRoo", "ooRoo", "ooooo"};
const PixelRows Right = {"ooooo", "ooooo", "oRRYo", "ooooo", "ooooo"};
const PixelRows Down = {"ooooo", "ooRoo", "ooRoo", "ooYoo", "ooooo"};
const PixelRows Left = {"ooooo", "ooooo", "oYRRo", "ooooo", "ooooo"};

TEST(DrawRotated, AngleZeroDrawsThePictureUprightScaledAndCentredOnThePivot)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), false);
    TDirectDrawSurface dest = Background(6, 6);
    // Doubling the size makes the sample column 1 + dx / 2: dx from -2 to 1 gives 0, 0.5, 1 and
    // 1.5, hence two pixels of R and two of G in columns 1 to 4. At dx = 2 the sample is 2, the
    // right edge, which no longer belongs to the picture.
    DrawRotated(item, dest, 3, 3, 4, 4, 0, 0.5, 0.5, 0.0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"oooooo", "oRRGGo", "oRRGGo", "oBBWWo", "oBBWWo", "oooooo"}));
}

TEST(DrawRotated, PositiveAnglesTurnClockwise)
{
    EXPECT_EQ(DrawArrow(0), Up);
    EXPECT_EQ(DrawArrow(Pi / 2), Right);
    EXPECT_EQ(DrawArrow(Pi), Down);
    EXPECT_EQ(DrawArrow(-Pi / 2), Left);
}

// The expected picture is held by address, so it must outlive the test run; the constants above
// do.
struct StepsCase {
    int steps;
    const PixelRows* expected;
};

// GoogleTest prints a parameter with this operator when a case fails; without it the message would
// show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const StepsCase& c)
{
    return out << c.steps << " steps";
}

// The trailing underscore keeps the fixture apart from the function DrawRotatedSteps, whose name a
// class in this namespace would hide from the calls further down.
class DrawRotatedSteps_ : public ::testing::TestWithParam<StepsCase> {};

TEST_P(DrawRotatedSteps_, TurnsBy256StepsAWholeTurnTakingOnlyTheLowEightBits)
{
    EXPECT_EQ(DrawArrowSteps(GetParam().steps), *GetParam().expected);
}

// Steps outside 0 to 255 wrap through their low eight bits: 256 becomes 0, -64 becomes 192 and so
// points left, and 64 + 768 = 832 becomes 64 again.
INSTANTIATE_TEST_SUITE_P(Steps, DrawRotatedSteps_,
                         ::testing::Values(StepsCase{0, &Up}, StepsCase{64, &Right}, StepsCase{128, &Down},
                                           StepsCase{192, &Left}, StepsCase{256, &Up}, StepsCase{-64, &Left},
                                           StepsCase{64 + 256 * 3, &Right}));

TEST(DrawRotated, APivotAwayFromTheCentreTurnsThePictureAboutThatPoint)
{
    // Pivot on the bottom row's middle; a quarter turn lays the arrow to the
    // right of (1, 2) with its shaft starting on the pivot's own column.
    TPictureCollection items;
    TPictureCollectionItem& arrow = UploadedItem(items, "arrow", PictureOf(Arrow), true);
    TDirectDrawSurface dest = Background(5, 5);
    // 5/6 of three rows is 2.5, the middle of the bottom row. After the quarter turn the sample
    // row is 2.5 - dx, so the shaft's end lies at dx = 0 and the tip, row 0.5, at dx = 2, which is
    // column 3.
    DrawRotated(arrow, dest, 1, 2, 3, 3, 0, 0.5, 5.0 / 6.0, Pi / 2);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"ooooo", "ooooo", "oRRYo", "ooooo", "ooooo"}));
}

TEST(DrawRotated, APictureThatIsAllKeyDrawsNothing)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"..", ".."}), true);
    TDirectDrawSurface dest = Background(4, 4);
    DrawRotated(item, dest, 2, 2, 4, 4, 0, 0.5, 0.5, 0.7);
    EXPECT_EQ(RowsOf(dest), (PixelRows(4, "oooo")));
}

// Both draws are two pixels wide and share no column: the sample column is 1 + dx, so the pivot at
// 1 covers columns 0 and 1 and the pivot at 3 covers columns 2 and 3. The key shows as o in the
// left half, where the background stays, and as a dot in the right half, where it is painted.
TEST(DrawRotated, TheKeyLeavesTheDestinationAloneOnlyWhenTransparent)
{
    TPictureCollection items;
    TPictureCollectionItem& keyed = UploadedItem(items, "keyed", PictureOf({"R.", ".G"}), true);
    TPictureCollectionItem& opaque = UploadedItem(items, "opaque", PictureOf({"R.", ".G"}), false);
    TDirectDrawSurface dest = Background(4, 2);
    DrawRotated(keyed, dest, 1, 1, 2, 2, 0, 0.5, 0.5, 0.0);
    DrawRotated(opaque, dest, 3, 1, 2, 2, 0, 0.5, 0.5, 0.0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"RoR.", "oG.G"}));
}

// Each case spoils one thing in a draw that would otherwise cover the surface's middle with opaque
// pixels, so an unchanged surface can only come from that one condition.
struct NothingCase {
    const char* what;
    int width, height, patternIndex;
    bool initialised;
};

std::ostream& operator<<(std::ostream& out, const NothingCase& c)
{
    return out << c.what;
}

class DrawRotatedNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(DrawRotatedNothing, LeavesTheSurfaceAsItWas)
{
    const NothingCase& c = GetParam();
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG", "BW"}), false);
    if (!c.initialised)
        item.Release();
    TDirectDrawSurface dest = Background(4, 4);
    DrawRotated(item, dest, 2, 2, c.width, c.height, c.patternIndex, 0.5, 0.5, 0.3);
    // Both entry points draw on the same surface before it is checked, so a failure names the case
    // but not which of the two wrote.
    DrawRotatedSteps(item, dest, 2, 2, c.width, c.height, c.patternIndex, 0.5, 0.5, 20);
    EXPECT_EQ(RowsOf(dest), (PixelRows(4, "oooo"))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawRotatedNothing,
                         ::testing::Values(NothingCase{"width 0", 0, 4, 0, true},
                                           NothingCase{"height 0", 4, 0, 0, true},
                                           NothingCase{"pattern 1 of one", 4, 4, 1, true},
                                           NothingCase{"pattern -1", 4, 4, -1, true},
                                           NothingCase{"item not initialised", 4, 4, 0, false}));

// The surface has a height of 3 but a width of 0, so there is no pixel to compare; the test is
// that the draw returns and leaves the surface empty.
TEST(DrawRotated, NothingHappensOnASurfaceWithoutPixels)
{
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", PictureOf({"RG"}), false);
    TDirectDrawSurface empty(0, 3);
    DrawRotated(item, empty, 0, 0, 4, 4, 0, 0.5, 0.5, 0.0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DrawRotated, APictureWithoutPixelsDrawsNothing)
{
    TPictureCollection items;
    // A null QImage is uploaded here, unlike the released item above, which had a picture first.
    TPictureCollectionItem& item = UploadedItem(items, "x", QImage(), false);
    TDirectDrawSurface dest = Background(2, 2);
    DrawRotated(item, dest, 1, 1, 2, 2, 0, 0.5, 0.5, 0.0);
    EXPECT_EQ(RowsOf(dest), (PixelRows{"oo", "oo"}));
}

// A picture of distinct colours, so any misplaced pixel shows.
QImage Gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // Red tells the column and green the row. The colours stay distinct only up to 13 columns and
    // rows, where 10 + 12 * 20 = 250; one more would pass 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(10 + x * 20, 10 + y * 20, 77));
    return picture;
}

// The pivot is in the coordinates of the small surface and may lie outside it, as in (-3, 3) and
// (3, 8).
struct CutCase {
    int x, y;
    double angle;
};

std::ostream& operator<<(std::ostream& out, const CutCase& c)
{
    return out << "pivot " << c.x << "," << c.y << " angle " << c.angle;
}

class DrawRotatedCut : public ::testing::TestWithParam<CutCase> {};

// Draws the same turn on a small surface and on one with ten more pixels on each side, with the
// pivot moved by the same ten. Pixel (x, y) of the first must then equal (x + 10, y + 10) of the
// second, so cutting at the small surface's edges may not shift the sampling.
TEST_P(DrawRotatedCut, TheVisiblePartLiesWhereItWouldWithoutTheCut)
{
    const CutCase& c = GetParam();
    const int margin = 10;
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "x", Gradient(5, 7), false);
    TDirectDrawSurface small = Background(6, 6);
    TDirectDrawSurface large = Background(6 + 2 * margin, 6 + 2 * margin);
    DrawRotated(item, small, c.x, c.y, 10, 14, 0, 0.3, 0.6, c.angle);
    DrawRotated(item, large, c.x + margin, c.y + margin, 10, 14, 0, 0.3, 0.6, c.angle);
    int drawn = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + margin, y + margin)) << x << "," << y;
            drawn += small.Pixel(x, y) != ColourOf('o');
        }
    }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, DrawRotatedCut,
                         ::testing::Values(CutCase{0, 0, 0.4}, CutCase{5, 5, -2.2}, CutCase{-3, 3, 1.0},
                                           CutCase{3, 8, 3.0}, CutCase{2, 2, 0.0}));

// The formulas of a turned draw, evaluated for every pixel of the surface:
// what the row spans must reproduce.
struct Reference {
    TDirectDrawSurface pixels;
    std::vector<bool> ambiguous;   // a sample lies within rounding of a pixel edge
};

// Turns each destination pixel back into the pattern and samples there, reading the pixels left
// unpainted from the surface as it was before the draw. For the arrow at a quarter turn with its
// pivot at (2, 2), pixel (3, 2) has dx = 1 and dy = 0, which gives u = 1.5 and v = 1.5 - 1 = 0.5:
// the tip.
Reference DrawByFormula(const TPictureCollectionItem& item, const TDirectDrawSurface& before, int X, int Y, int width,
                        int height, int index, double centerX, double centerY, double angle)
{
    Reference result{TDirectDrawSurface(before.Width(), before.Height()),
                     std::vector<bool>(std::size_t(before.Width()) * before.Height(), false)};
    const TRect p = item.PatternRect(index);
    const double srcW = p.Right - p.Left, srcH = p.Bottom - p.Top;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int py = 0; py < before.Height(); ++py) {
        for (int px = 0; px < before.Width(); ++px) {
            const double dx = px - X, dy = py - Y;
            // The pattern's rectangle is in the coordinates of the item's surface, so u and v can
            // index that surface directly, also for a second pattern. A negative width or height
            // mirrors the picture. A zero one divides to infinity or NaN, which fails the range
            // test below, so nothing is expected to be drawn.
            const double u = p.Left + centerX * srcW + (dx * c + dy * s) * srcW / width;
            const double v = p.Top + centerY * srcH + (dy * c - dx * s) * srcH / height;
            auto nearEdge = [](double t) { return std::fabs(t - std::round(t)) < 1e-6; };
            // A sample this close to a whole number may fall on either side of it, depending on
            // how the arithmetic is ordered, so such a pixel is left out of the comparison. This
            // holds for the borders between source pixels as well as for the pattern's outline.
            result.ambiguous[std::size_t(py) * before.Width() + px] = nearEdge(u) || nearEdge(v);
            std::uint32_t pixel = before.Pixel(px, py);
            if (u >= p.Left && u < p.Right && v >= p.Top && v < p.Bottom) {
                const std::uint32_t sample = item.Surface().Pixel(int(std::floor(u)), int(std::floor(v)));
                if (!item.Transparent || sample != item.Surface().ColorKey)
                    pixel = sample;
            }
            result.pixels.SetPixel(px, py, pixel);
        }
    }
    return result;
}

// Where a turned draw lands and how it turns.
struct Turn {
    int X, Y, width, height, index;
    double centerX, centerY, angle;
};

// Draws the turn and holds it to the formulas: every pixel not within
// rounding of an edge as they have it, and every pixel changed inside the
// places the draw tells beforehand (the background is a colour no picture
// uses, so a pixel written is a pixel changed). Counts the pixels compared
// and those of them the draw wrote.
void ExpectTurnAsTheFormulasSay(TPictureCollectionItem& item, TDirectDrawSurface& dest, const Turn& turn,
                                const std::string& what, int& compared, int& written)
{
    // The reference must be made before the draw, because it copies the untouched pixels from
    // dest. The caller must pass a surface that is still all background, or the check of the
    // places would take old pixels for drawn ones.
    const Reference expected = DrawByFormula(item, dest, turn.X, turn.Y, turn.width, turn.height, turn.index,
                                             turn.centerX, turn.centerY, turn.angle);
    const QRegion places = TurnedPlaces(item, dest.Width(), dest.Height(), turn.X, turn.Y, turn.width, turn.height,
                                        turn.index, turn.centerX, turn.centerY, turn.angle);
    DrawRotated(item, dest, turn.X, turn.Y, turn.width, turn.height, turn.index, turn.centerX, turn.centerY,
                turn.angle);
    // This check includes the ambiguous pixels: whichever way their rounding goes, a write must
    // lie within the places.
    for (int py = 0; py < dest.Height(); ++py)
        for (int px = 0; px < dest.Width(); ++px)
            ASSERT_TRUE(dest.Pixel(px, py) == ColourOf('o') || places.contains(QPoint(px, py)))
                << what << " pixel " << px << "," << py << " outside the places told";
    for (int py = 0; py < dest.Height(); ++py) {
        for (int px = 0; px < dest.Width(); ++px) {
            if (expected.ambiguous[std::size_t(py) * dest.Width() + px])
                continue;
            ++compared;
            written += expected.pixels.Pixel(px, py) != ColourOf('o');
            ASSERT_EQ(dest.Pixel(px, py), expected.pixels.Pixel(px, py))
                << what << " pixel " << px << "," << py << " angle " << turn.angle << " size " << turn.width << "x"
                << turn.height << " at " << turn.X << "," << turn.Y << " centre " << turn.centerX << ","
                << turn.centerY;
        }
    }
}

TEST(DrawRotated, RowSpansMatchTheFormulasPixelForPixel)
{
    // The fixed seed repeats the same cases on each run with the same standard library. All values
    // come from this one generator, so adding or removing a call changes every case after it.
    std::mt19937 random(20240611);
    auto between = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto whole = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int compared = 0, written = 0;
    for (int round = 0; round < 300; ++round) {
        TPictureCollection items;
        TPictureCollectionItem& item = items.Add();
        item.Picture = Gradient(whole(1, 9), whole(1, 9));
        // Often a border of the key colour, as round the hands, which keyed
        // draws do not walk at all.
        if (whole(0, 1) == 1) {
            // The painter ends with this block, before the picture is uploaded. The border runs
            // along the top and left only, and on a picture no wider or higher than the border it
            // leaves nothing but key.
            QPainter painter(&item.Picture);
            const int border = whole(1, 3);
            painter.fillRect(0, 0, item.Picture.width(), border, QColor(30, 30, 77));
            painter.fillRect(0, 0, border, item.Picture.height(), QColor(30, 30, 77));
        }
        // Two patterns side by side when the picture is wide enough, so the
        // pattern's own offset in its surface is exercised too.
        item.PatternWidth = item.Picture.width() >= 4 ? item.Picture.width() / 2 : 0;
        item.Transparent = whole(0, 1) == 1;
        // Blue, 77 or 0x4D, is in the highest byte here, the reverse of qRgb. The gradient has
        // this colour at (1, 1) itself, so a keyed draw can have a hole even without the border.
        item.TransparentColor = 0x4D1E1E;   // the gradient's (30, 30, 77)
        item.Upload(32);
        const int index = whole(0, item.PatternCount() - 1);
        TDirectDrawSurface dest = Background(whole(1, 40), whole(1, 40));
        // Pivots up to ten pixels outside the surface, together with sizes that may be zero or
        // negative, bring in cut, mirrored and empty draws.
        const int X = whole(-10, dest.Width() + 10), Y = whole(-10, dest.Height() + 10);
        const int width = whole(-30, 60), height = whole(-30, 60);
        const double centerX = between(-0.5, 1.5), centerY = between(-0.5, 1.5);
        // Quarter turns exactly now and then: the rows are then parallel to
        // the picture's edges, where spans are most delicate.
        const double angle = whole(0, 3) == 0 ? whole(-4, 4) * Pi / 2 : between(-7.0, 7.0);
        const Turn turn{X, Y, width, height, index, centerX, centerY, angle};
        ExpectTurnAsTheFormulasSay(item, dest, turn, "round " + std::to_string(round), compared, written);
        // An ASSERT in the helper returns only from the helper, so the loop has to stop itself
        // here.
        ASSERT_FALSE(HasFatalFailure());
    }
    // The random cases must actually draw, or the comparison proves nothing.
    EXPECT_GT(written, compared / 20);
}

// A hand as the clock's are: a thin rod, broken by rows of key, on a wide
// round boss; every pixel must sample as the formulas say.
TEST(DrawRotated, ARodOnAWideBossMatchesTheFormulasAtAnyTurn)
{
    QImage hand(33, 90, QImage::Format_RGB32);
    hand.fill(Qt::black);
    for (int y = 0; y < hand.height(); ++y) {
        for (int x = 0; x < hand.width(); ++x) {
            // The rod is three columns wide with key in rows 32 to 47. The boss is centred on (16,
            // 73) with radius 16, so it spans all 33 columns and reaches the bottom row, and a
            // row's drawn width jumps sharply where rod and boss meet.
            const bool rod = x >= 15 && x <= 17 && y < 58 && (y < 32 || y >= 48);
            const bool boss = (x - 16) * (x - 16) + (y - 73) * (y - 73) <= 16 * 16;
            // Red is at least 20, so no pixel of the hand is the black key, and at most 20 + 32 *
            // 7 = 244.
            if (rod || boss)
                hand.setPixel(x, y, qRgb(20 + x * 7, 10 + y * 2, 90));
        }
    }
    TPictureCollection items;
    TPictureCollectionItem& item = UploadedItem(items, "hand", hand, true);
    std::mt19937 random(20261218);
    auto between = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto whole = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int compared = 0, written = 0;
    for (int round = 0; round < 60; ++round) {
        TDirectDrawSurface dest = Background(160, 160);
        const int width = whole(20, 150), height = whole(60, 400);
        const double centerY = between(0.5, 0.9);
        const double angle = whole(0, 4) == 0 ? whole(-4, 4) * Pi / 2 : between(-7.0, 7.0);
        // The pivot is the middle of the surface, yet a height of 400 reaches at least 200 pixels
        // above it before turning, so long hands are also cut at the edges.
        const Turn turn{80, 80, width, height, 0, 0.5, centerY, angle};
        ExpectTurnAsTheFormulasSay(item, dest, turn, "round " + std::to_string(round), compared, written);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(written, compared / 20);
}

// A clipped draw is the whole draw inside the clip and nothing outside it,
// for clips of one rectangle, several bands, and rows cut into runs; keyed
// and opaque, at slants where every row steps both coordinates, though the
// draw reaches past the surface's top.
TEST(DrawRotated, AClippedDrawIsTheWholeDrawInsideTheClipAndNothingOutside)
{
    // The second clip has a hole that splits rows 6 to 19 into two runs, and the third crosses two
    // columns with a bar. The fourth is the last pixel alone, and the last begins outside the
    // surface, leaving only rows and columns 0 to 2.
    const QRegion clips[] = {QRegion(3, 2, 9, 6), QRegion(0, 0, 30, 30).subtracted(QRegion(8, 6, 12, 14)),
                             QRegion(2, 3, 4, 20) + QRegion(10, 1, 3, 25) + QRegion(1, 12, 28, 2),
                             QRegion(29, 29, 1, 1), QRegion(-5, -5, 8, 8)};
    for (const bool transparent : {true, false}) {
        TPictureCollection items;
        QImage picture = Gradient(7, 9);
        for (int y = 0; y < 9; ++y)   // a key border round a rod, as on a hand
            for (int x = 0; x < 7; ++x)
                if (x < 2 || x > 4 || y == 0)
                    picture.setPixel(x, y, qRgb(0, 0, 0));
        TPictureCollectionItem& item = UploadedItem(items, "rod", picture, transparent);
        for (const double angle : {0.0, 0.7, 2.3, -1.9, Pi / 2}) {
            TDirectDrawSurface whole = Background(30, 30);
            // The scale is 3, and 0.8 of the height of 27 is 21.6, so the upright picture begins
            // at 14 - 21.6 = -7.6, above the surface.
            DrawRotated(item, whole, 15, 14, 21, 27, 0, 0.5, 0.8, angle);
            // Both sides of the clips must hold some of the draw, or the
            // comparison proves nothing.
            int inside = 0, outside = 0;
            // Each clip gets a fresh background, while the two counts run over all clips of one
            // angle; a single clip, such as the one-pixel one, may hold none of the draw.
            for (const QRegion& clip : clips) {
                std::vector<std::pair<const char*, TDirectDrawSurface>> ways;
                ways.emplace_back("clipped", Background(30, 30));
                DrawRotatedClipped(item, ways.back().second, 15, 14, 21, 27, 0, 0.5, 0.8, angle, clip);
                for (int y = 0; y < 30; ++y) {
                    for (int x = 0; x < 30; ++x) {
                        const bool in = clip.contains(QPoint(x, y)), drawn = whole.Pixel(x, y) != ColourOf('o');
                        inside += in && drawn;
                        outside += !in && drawn;
                        for (const auto& [way, surface] : ways)
                            ASSERT_EQ(surface.Pixel(x, y), in ? whole.Pixel(x, y) : ColourOf('o'))
                                << way << " angle " << angle << " clip " << clip.boundingRect().x() << ","
                                << clip.boundingRect().y() << " at " << x << "," << y;
                    }
                }
            }
            EXPECT_GT(inside, 0) << "angle " << angle;
            EXPECT_GT(outside, 0) << "angle " << angle;
        }
    }
}

} // namespace
