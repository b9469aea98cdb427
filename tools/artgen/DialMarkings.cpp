#include "DialMarkings.h"

#include "DialGeometry.h"
#include "RomanNumerals.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

using namespace DialGeometry;

namespace {

// Enamel paint is not perfectly opaque: a trace of the glaze shows through.
const QColor kInk(20, 19, 24, 242);
// The lower right wall of an engraved stroke faces the light.
const QColor kLitWall(112, 108, 104);
// A hair of light along the lower right lip of each cut.
const QColor kLipLight(255, 255, 250, 150);

constexpr double kLipShift = 0.9;  // dial pixels
constexpr double kWallShift = 1.6; // dial pixels

// All of one hour's letters, each turned to point at the centre, as if the
// numeral had been cut along the circle.
QPainterPath numeralOutline(int hour)
{
    const double k = kNumeralHeight / RomanNumerals::kCapHeight;
    const double midRadius = kNumeralFoot + kNumeralHeight / 2;
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const RomanNumerals::PlacedGlyph& placed : RomanNumerals::layout(RomanNumerals::numeral(hour))) {
        const double letterAngle = hour * 30.0 + placed.centreOffset * k / midRadius * 180.0 / 3.14159265358979;
        QTransform t;
        t.translate(kCentre, kCentre);
        t.rotate(letterAngle);
        t.translate(-placed.glyph.width * k / 2, -(kNumeralFoot + kNumeralHeight));
        t.scale(k, k);
        all.addPath(t.map(placed.glyph.outline));
    }
    return all;
}

void engrave(QPainter& painter, const QPainterPath& cut)
{
    painter.fillPath(cut.translated(kLipShift, kLipShift), kLipLight);
    painter.save();
    painter.setClipPath(cut);
    painter.fillPath(cut, kLitWall);
    painter.fillPath(cut.translated(-kWallShift, -kWallShift), kInk);
    painter.restore();
}

void paintTrack(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kInk, 2.2));
    for (double r : {kTrackInner, kTrackOuter})
        painter.drawEllipse(QPointF(kCentre, kCentre), r, r);
    painter.setPen(QPen(kInk, 1.5));
    const double chapterInner = kNumeralFoot - 9.0;
    painter.drawEllipse(QPointF(kCentre, kCentre), chapterInner, chapterInner);

    for (int minute = 0; minute < 60; ++minute) {
        const bool five = minute % 5 == 0;
        painter.save();
        painter.translate(kCentre, kCentre);
        painter.rotate(minute * 6.0);
        painter.setPen(QPen(kInk, five ? 5.5 : 1.8, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(0, -kTrackInner), QPointF(0, -kTrackOuter));
        painter.restore();
    }
}

} // namespace

void DialMarkings::paint(QImage& canvas, int scale)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paintTrack(painter);
    painter.setPen(Qt::NoPen);
    for (int hour = 1; hour <= 12; ++hour)
        engrave(painter, numeralOutline(hour));
}
