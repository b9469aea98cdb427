#include "DialPainter.h"

#include "BezelShadow.h"
#include "DialGeometry.h"
#include "DialMarkings.h"
#include "EnamelFace.h"
#include "GiltBezel.h"

using namespace DialGeometry;

QImage DialPainter::paint()
{
    const int canvasSize = kSize * kSupersample;
    QImage canvas(canvasSize, canvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    EnamelFace::paint(canvas, kSupersample);
    DialMarkings::paint(canvas, kSupersample);
    // The shadow falls on the print as well as on the glaze, so it comes
    // after the markings; the bezel stands above it.
    BezelShadow::cast(canvas, kSupersample);
    GiltBezel::paint(canvas, kSupersample);
    return canvas.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}
