#include "RomanNumerals.h"

#include <QTransform>

namespace {

constexpr double kThick = 17.0;    // main strokes
constexpr double kThin = 6.5;      // hairlines
constexpr double kSerifReach = 9.0; // how far a serif runs past its stroke
constexpr double kSerifDepth = 4.5;
constexpr double kBracket = 10.0;   // height of the curve joining serif and stroke
constexpr double kFoot = RomanNumerals::kCapHeight;

// A stroke edge as x = x0 + slope·y.
struct Edge {
    double x0;
    double slope;
    double at(double y) const { return x0 + slope * y; }
};

// The serif at the top of a stroke between `left` and `right`: a bar with
// curved brackets that run into the stroke's edges. Drawn clockwise like every
// other piece, so overlapping pieces fill as one shape under the winding rule.
QPainterPath topSerif(Edge left, Edge right)
{
    QPainterPath p;
    const double l = left.at(0) - kSerifReach;
    const double r = right.at(0) + kSerifReach;
    p.moveTo(l, 0);
    p.lineTo(r, 0);
    p.lineTo(r, kSerifDepth);
    p.quadTo(right.at(kSerifDepth), kSerifDepth, right.at(kSerifDepth + kBracket), kSerifDepth + kBracket);
    p.lineTo(left.at(kSerifDepth + kBracket), kSerifDepth + kBracket);
    p.quadTo(left.at(kSerifDepth), kSerifDepth, l, kSerifDepth);
    p.closeSubpath();
    return p;
}

// The same serif at the foot: the top serif of the stroke turned upside down,
// then walked backwards to keep the clockwise turn.
QPainterPath footSerif(Edge left, Edge right)
{
    const Edge flippedLeft{left.at(kFoot), -left.slope};
    const Edge flippedRight{right.at(kFoot), -right.slope};
    const QTransform flip(1, 0, 0, -1, 0, kFoot);
    return flip.map(topSerif(flippedLeft, flippedRight)).toReversed();
}

QPainterPath quad(QPointF a, QPointF b, QPointF c, QPointF d)
{
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    p.lineTo(c);
    p.lineTo(d);
    p.closeSubpath();
    return p;
}

QPainterPath stroke(Edge left, Edge right)
{
    return quad({left.at(0), 0}, {right.at(0), 0}, {right.at(kFoot), kFoot}, {left.at(kFoot), kFoot});
}

RomanNumerals::Glyph letterI()
{
    const Edge left{kSerifReach, 0};
    const Edge right{kSerifReach + kThick, 0};
    QPainterPath p = stroke(left, right);
    p.addPath(topSerif(left, right));
    p.addPath(footSerif(left, right));
    return {p, kThick + 2 * kSerifReach};
}

// The thick arm falls from the left, the hairline from the right; they meet
// in a short flat foot.
RomanNumerals::Glyph letterV()
{
    const Edge thickLeft{kSerifReach, 0.24};
    const Edge thickRight{kSerifReach + 19.0, 0.24};
    const Edge thinRight{61.0, -0.22};
    const Edge thinLeft{61.0 - kThin, -0.22};
    // Where the inner edges cross: the top of the V's notch.
    const double notchY = (thinLeft.x0 - thickRight.x0) / (thickRight.slope - thinLeft.slope);
    QPainterPath body;
    body.moveTo(thickLeft.at(0), 0);
    body.lineTo(thickRight.at(0), 0);
    body.lineTo(thickRight.at(notchY), notchY);
    body.lineTo(thinLeft.at(0), 0);
    body.lineTo(thinRight.at(0), 0);
    body.lineTo(thinRight.at(kFoot), kFoot);
    body.lineTo(thickLeft.at(kFoot), kFoot);
    body.closeSubpath();
    body.addPath(topSerif(thickLeft, thickRight));
    body.addPath(topSerif(thinLeft, thinRight));
    return {body, thinRight.at(0) + kSerifReach};
}

// The thick stroke falls from upper left to lower right, the hairline
// crosses it from upper right to lower left.
RomanNumerals::Glyph letterX()
{
    const Edge thickLeft{kSerifReach, 0.30};
    const Edge thickRight{kSerifReach + 18.0, 0.30};
    const double rightmost = thickRight.at(kFoot);
    const Edge thinRight{rightmost, -0.415};
    const Edge thinLeft{rightmost - kThin, -0.415};
    QPainterPath p = stroke(thickLeft, thickRight);
    p.addPath(stroke(thinLeft, thinRight));
    p.addPath(topSerif(thickLeft, thickRight));
    p.addPath(topSerif(thinLeft, thinRight));
    p.addPath(footSerif(thickLeft, thickRight));
    p.addPath(footSerif(thinLeft, thinRight));
    return {p, rightmost + kSerifReach};
}

} // namespace

RomanNumerals::Glyph RomanNumerals::letter(QChar c)
{
    Glyph g = c == u'V' ? letterV() : c == u'X' ? letterX() : letterI();
    g.outline.setFillRule(Qt::WindingFill);
    return g;
}

QString RomanNumerals::numeral(int hour)
{
    static const char* const kNumerals[] = {"XII", "I",   "II",   "III", "IIII", "V",  "VI",
                                            "VII", "VIII", "IX", "X",    "XI",   "XII"};
    return QString::fromLatin1(kNumerals[hour % 12 == 0 ? 0 : hour % 12]);
}

std::vector<RomanNumerals::PlacedGlyph> RomanNumerals::layout(const QString& numeral)
{
    std::vector<PlacedGlyph> placed;
    double pen = 0.0;
    for (QChar c : numeral) {
        const Glyph g = letter(c);
        placed.push_back({g, pen + g.width / 2});
        pen += g.width + kLetterGap;
    }
    const double total = pen - kLetterGap;
    for (PlacedGlyph& p : placed)
        p.centreOffset -= total / 2;
    return placed;
}
