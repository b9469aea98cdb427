#include "SurfacePainter.h"
#include "PixelFixtures.h"

#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

const PixelRows Scene = {"RGBWY", "YRGBW", "WYRGB", ".WYRG"};

// What a part of Scene put down at `at` must leave in an image filled with
// magenta: the scene's pixels, opaque, inside `allowed`; magenta elsewhere.
QImage Expected(QImage::Format format, const QRect& part, QPoint at, const QRegion& allowed)
{
    QImage image(8, 7, format);
    image.fill(Qt::magenta);
    const TDirectDrawSurface surface = SurfaceOf(Scene);
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QPoint to = at + QPoint(x, y) - part.topLeft();
            if (allowed.contains(to))
                image.setPixel(to, surface.Pixel(x, y) | 0xFF000000u);
        }
    return image;
}

// Every pixel, opaque, row by row: what a failure prints.
std::vector<QRgb> PixelsOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(rgb.pixel(x, y));
    return pixels;
}

struct PaintCase {
    const char* name;
    QImage::Format format;
    QPoint translation;   // the painter's own
    QRegion painterClip;  // none when empty
    QRegion systemClip;   // none when empty, in the image's pixels
};

// Straight into the image or through the painter, the pixels come out the
// same: opaque, where asked for, and only inside both clips.
TEST(SurfacePainter, PutsThePartOpaqueWhereAskedAndOnlyInsideTheClips)
{
    const PaintCase cases[] = {
        {"plain image", QImage::Format_RGB32, QPoint(0, 0), {}, {}},
        {"translated window image", QImage::Format_ARGB32_Premultiplied, QPoint(2, 1), {}, {}},
        {"system clip", QImage::Format_ARGB32_Premultiplied, QPoint(1, 0), {}, QRegion(3, 2, 2, 3)},
        {"painter clip", QImage::Format_RGB32, QPoint(0, 0), QRegion(0, 2, 8, 2), {}},
        {"other format", QImage::Format_RGB888, QPoint(1, 1), {}, {}},
    };
    const QRect part(1, 1, 4, 3);
    const QPoint at(1, 2);
    const TDirectDrawSurface surface = SurfaceOf(Scene);
    for (const PaintCase& test : cases) {
        QImage image(8, 7, test.format);
        image.fill(Qt::magenta);
        if (!test.systemClip.isEmpty())
            image.paintEngine()->setSystemClip(test.systemClip);
        {
            QPainter painter(&image);
            painter.translate(test.translation);
            if (!test.painterClip.isEmpty())
                painter.setClipRegion(test.painterClip);
            TSurfacePainter().Paint(painter, surface, part, at);
        }
        image.paintEngine()->setSystemClip(QRegion());
        QRegion allowed(image.rect());
        if (!test.painterClip.isEmpty())
            allowed &= test.painterClip.translated(test.translation);
        if (!test.systemClip.isEmpty())
            allowed &= test.systemClip;
        const QImage expected = Expected(test.format, part, at + test.translation, allowed);
        EXPECT_EQ(PixelsOf(image), PixelsOf(expected)) << test.name;
    }
}

} // namespace
