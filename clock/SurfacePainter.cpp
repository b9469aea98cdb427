#include "SurfacePainter.h"

#include "VectorWidths.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

PENDRAL_FOR_EACH_VECTOR_WIDTH
void CopyOpaque(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int count)
{
    for (int x = 0; x < count; ++x)
        to[x] = from[x] | 0xFF000000u;
}

// The image the painter writes into, when the surface's pixels can be put
// there as they are: the raster engine on a 32-bit image, moved by whole
// pixels and clipped by nothing but the system's clip. Null otherwise.
QImage* StraightTarget(QPainter& painter, QPoint& shift)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping())
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx())
        || transform.dy() != int(transform.dy()))
        return nullptr;
    shift = QPoint(int(transform.dx()), int(transform.dy()));
    return image;
}

} // namespace

// Straight into the painter's image where it has one: one pass over the
// pixels instead of a band copy and the painter's own.
bool TSurfacePainter::PaintStraight(QPainter& painter, const TDirectDrawSurface& surface, const QRect& inside,
                                    QPoint at)
{
    QPoint shift;
    QImage* image = StraightTarget(painter, shift);
    if (!image)
        return false;
    const QPoint toImage = at + shift - inside.topLeft();
    QRegion target = QRegion(inside.translated(toImage)) & QRect(QPoint(0, 0), image->size());
    const QRegion system = painter.paintEngine()->systemClip();
    if (!system.isEmpty())
        target &= system;
    // The engine took the image's pixels for its own when it began, so they
    // are no longer shared; a non-const access here would only check that
    // again.
    uchar* bits = const_cast<uchar*>(std::as_const(*image).constBits());
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& rect : target) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* to = reinterpret_cast<std::uint32_t*>(bits + y * stride) + rect.left();
            CopyOpaque(to, surface.Row(y - toImage.y()) + rect.left() - toImage.x(), rect.width());
        }
    }
    return true;
}

void TSurfacePainter::Paint(QPainter& painter, const TDirectDrawSurface& surface, const QRect& part, QPoint at)
{
    const QRect inside = part.intersected(QRect(0, 0, surface.Width(), surface.Height()));
    if (inside.isEmpty())
        return;
    const QPoint shift = inside.topLeft() - part.topLeft();
    if (PaintStraight(painter, surface, inside, at + shift))
        return;
    const int width = inside.width();
    for (int top = inside.top(); top <= inside.bottom(); top += BandRows) {
        const int rows = std::min(BandRows, inside.bottom() + 1 - top);
        m_band.resize(std::size_t(width) * rows);
        for (int y = 0; y < rows; ++y)
            CopyOpaque(&m_band[std::size_t(y) * width], surface.Row(top + y) + inside.left(), width);
        const QImage band(reinterpret_cast<const uchar*>(m_band.data()), width, rows, width * 4,
                          QImage::Format_RGB32);
        painter.drawImage(at + shift + QPoint(0, top - inside.top()), band);
    }
}
