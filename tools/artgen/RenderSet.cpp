#include "RenderSet.h"

#include "ArtOutput.h"

#include <QImageReader>

namespace {

// Blender writes the date and the render's duration into the PNG's text.
// A picture made from the render would carry them on (QImage keeps its
// source's text, and the PNG writer writes it), so no two runs would give
// the same file.
QImage withoutText(const QImage& image)
{
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format()).copy();
}

QImage readRender(const QDir& folder, const QString& name, QSize size, bool coverage)
{
    const QString path = folder.filePath(name);
    QImageReader reader(path, "png");
    QImage image = reader.read();
    auto fail = [&path](const QString& why) { throw ArtgenError((path + QStringLiteral(": ") + why).toStdString()); };
    if (image.isNull())
        fail(QStringLiteral("cannot read the render (%1)").arg(reader.errorString()));
    if (image.size() != size)
        fail(QStringLiteral("the render is %1 × %2, not %3 × %4")
                 .arg(image.width())
                 .arg(image.height())
                 .arg(size.width())
                 .arg(size.height()));
    if (image.depth() < 64)
        fail(QStringLiteral("the render has 8 bits per channel, not 16"));
    if (coverage && !image.hasAlphaChannel())
        fail(QStringLiteral("the render has no coverage (alpha) channel"));
    return withoutText(image.convertToFormat(QImage::Format_RGBA64));
}

} // namespace

RenderSet RenderSet::load(const QDir& folder)
{
    const int f = kFine;
    RenderSet set;
    set.dial = readRender(folder, QStringLiteral("dial.png"), {1344, 1344}, false);
    set.hour = readRender(folder, QStringLiteral("h.png"), QSize(129, 440) * f, true);
    set.minute = readRender(folder, QStringLiteral("m.png"), QSize(107, 526) * f, true);
    set.second = readRender(folder, QStringLiteral("s.png"), QSize(107, 526) * f, true);
    set.axle = readRender(folder, QStringLiteral("eixo.png"), QSize(81, 81) * f, true);
    set.icon = readRender(folder, QStringLiteral("icon.png"), {512, 512}, true);
    return set;
}
