/*
 * Paints an analog clock into a square image from back to front: rim, dial, hour marks, hands and
 * hub. Proportions follow the image size, while lower limits on line widths keep thin parts
 * visible in small pictures. The helpers share one painter: the discs rely on paint() having
 * switched the pen off, and marks and hands set pen and rotation between save and restore so that
 * neither reaches the next shape.
 */
#include "SmallClockFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

const QColor kGoldLight(255, 226, 128);
const QColor kGold(214, 160, 40);
const QColor kGoldDark(132, 88, 16);
const QColor kHandBlack(16, 16, 18);
const QColor kSecondRed(212, 24, 24);

void paintRim(QPainter& p, double c, double outer, double inner)
{
    QLinearGradient metal(c - outer, c - outer, c + outer, c + outer);
    metal.setColorAt(0.0, kGoldLight);
    metal.setColorAt(0.45, kGold);
    metal.setColorAt(1.0, kGoldDark);
    p.setBrush(metal);
    p.drawEllipse(QPointF(c, c), outer, outer);

    // The dial sits in the rim like in a bowl: lit on the lower right.
    QRadialGradient dial(QPointF(c - inner * 0.3, c - inner * 0.3), inner * 1.4);
    dial.setColorAt(0.0, Qt::white);
    dial.setColorAt(1.0, QColor(226, 224, 218));
    p.setBrush(dial);
    p.drawEllipse(QPointF(c, c), inner, inner);
}

void paintHourMarks(QPainter& p, double c, double inner, int size)
{
    const int every = size < 32 ? 3 : 1; // at the smallest sizes only 12, 3, 6, 9
    const double mark = std::max(1.0, size / 32.0);
    for (int hour = 0; hour < 12; hour += every) {
        const bool quarter = hour % 3 == 0;
        p.save();
        p.translate(c, c);
        p.rotate(hour * 30.0);
        p.setPen(QPen(kHandBlack, quarter ? mark * 1.4 : mark, Qt::SolidLine, Qt::FlatCap));
        const double length = quarter ? inner * 0.22 : inner * 0.14;
        // In the rotated frame negative y points outward at the hour, so the mark starts 6% inside
        // the dial's edge and runs toward the centre.
        p.drawLine(QPointF(0, -inner + inner * 0.06), QPointF(0, -inner + inner * 0.06 + length));
        p.restore();
    }
}

void paintHand(QPainter& p, double c, double angleDegrees, double length, double width, QColor colour)
{
    p.save();
    p.translate(c, c);
    p.rotate(angleDegrees);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The line begins a little behind the centre, which gives the hand a short tail opposite its
    // tip.
    p.drawLine(QPointF(0, length * 0.12), QPointF(0, -length));
    p.restore();
}

} // namespace

QImage SmallClockFace::paint(int size, QColor background)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const double c = size / 2.0;
    // At size 32 this gives c = 16, outer = 15.5, rim = 2.72 and inner = 12.78.
    const double outer = c - std::max(0.5, size / 64.0);
    const double rim = std::max(1.6, size * 0.085);
    const double inner = outer - rim;
    paintRim(p, c, outer, inner);
    paintHourMarks(p, c, inner, size);

    // Ten past ten and 35 seconds: the hands frame the centre and do not
    // hide each other.
    const double unit = std::max(1.0, size / 24.0);
    // Angles run clockwise from twelve: 10 × 30 + 10 × 0.5 = 305 for the hour, 10 × 6 = 60 for the
    // minute and 35 × 6 = 210 for the second.
    paintHand(p, c, 305.0, inner * 0.55, unit * 1.5, kHandBlack);
    paintHand(p, c, 60.0, inner * 0.85, unit * 1.1, kHandBlack);
    paintHand(p, c, 210.0, inner * 0.88, std::max(0.9, unit * 0.5), kSecondRed);
    // Drawn last, the hub covers the point where the hands cross.
    p.setBrush(kSecondRed);
    p.drawEllipse(QPointF(c, c), unit * 0.9, unit * 0.9);
    return image;
}
