#include "ClockFrame.h"

#include "Rounding.h"

#include <QTime>

#include <algorithm>

TimeOfDay LocalTimeOfDay()
{
    const QTime now = QTime::currentTime();
    return TimeOfDay{now.hour(), now.minute(), now.second()};
}

namespace {

const long double TwoPi = 6.283185307179586477L;

// The frame's steps that may fail without the user hearing of it: the tick,
// each hand, the axle and the drawing as a whole.
template <class Step>
void Swallowed(const Step& step)
{
    try {
        step();
    } catch (...) {
    }
}

// Where the dial lies: every picture is scaled by Scale, and every pivot is
// put on (cx, cy).
struct FaceLayout {
    long double Scale;
    int cx, cy;
};

int Scaled(int size, long double scale)
{
    return int(RoundHalfEven(size * scale));
}

long double DialScale(int dialW, int dialH, int SW, int SH)
{
    return std::min((long double)SH / dialH, (long double)SW / dialW);
}

FaceLayout DrawDial(TFrameLayer& layer)
{
    TPictureCollectionItem& dial = layer.Find(QStringLiteral("pendral"));
    const int dialW = layer.ImageWidth(dial), dialH = layer.ImageHeight(dial);
    const int SW = layer.SurfaceWidth(), SH = layer.SurfaceHeight();
    const long double Scale = DialScale(dialW, dialH, SW, SH);
    const QPoint offset = layer.CentreOffset();
    const FaceLayout at{Scale, SW / 2 + offset.x(), SH / 2 + offset.y()};
    const int left = at.cx - int(RoundHalfEven(dialW / 2.0L * Scale));
    const int top = at.cy - int(RoundHalfEven(dialH / 2.0L * Scale));
    const TRect rect{left, top, left + Scaled(dialW, Scale), top + Scaled(dialH, Scale)};
    layer.DrawStretched(dial, rect, 0);
    return at;
}

// A hand turns about the centre of its round boss, whose diameter is the
// picture's width and which touches its bottom edge. The pivot is taken from
// the unscaled picture, so it stays on the boss at any scale.
void DrawHand(TFrameLayer& layer, const QString& name, const FaceLayout& at, long double angle)
{
    TPictureCollectionItem& hand = layer.Find(name);
    const int W = layer.ImageWidth(hand), H = layer.ImageHeight(hand);
    const long double centerY = 1.0L - (W / 2.0L) / H;
    layer.DrawRotated(hand, at.cx, at.cy, Scaled(W, at.Scale), Scaled(H, at.Scale), 0, 0.5, double(centerY),
                      double(angle));
}

void DrawAxle(TFrameLayer& layer, const FaceLayout& at)
{
    TPictureCollectionItem& axle = layer.Find(QStringLiteral("eixo"));
    const int W = layer.ImageWidth(axle), H = layer.ImageHeight(axle);
    layer.DrawRotatedSteps(axle, at.cx, at.cy, Scaled(W, at.Scale), Scaled(H, at.Scale), 0, 0.5, 0.5, 0);
}

// Back to front: black, dial, hour, minute and second hands, axle.
void DrawClockFace(const TimeOfDay& now, TFrameLayer& layer)
{
    layer.ClearSurface(0);
    const FaceLayout at = DrawDial(layer);
    const long double hour = (now.Hour + now.Min / 60.0L) / 12 * TwoPi;
    const long double minute = (now.Min + now.Sec / 60.0L) / 60 * TwoPi;
    const long double second = now.Sec / 60.0L * TwoPi;
    Swallowed([&] { DrawHand(layer, QStringLiteral("h"), at, hour); });
    Swallowed([&] { DrawHand(layer, QStringLiteral("m"), at, minute); });
    Swallowed([&] { DrawHand(layer, QStringLiteral("s"), at, second); });
    Swallowed([&] { DrawAxle(layer, at); });
    layer.PresentFrame();
}

} // namespace

void RunClockFrame(const TimeOfDay& now, int& LastSecond, const std::function<void()>& PlayTick,
                   TFrameLayer& layer)
{
    if (now.Sec == LastSecond)
        return;
    // Stored first: a second whose frame fails is not tried again.
    LastSecond = now.Sec;
    if (PlayTick)
        Swallowed(PlayTick);
    DrawClockFrame(now, layer);
}

void DrawClockFrame(const TimeOfDay& now, TFrameLayer& layer)
{
    if (!layer.IsReadyToDraw())
        return;
    try {
        DrawClockFace(now, layer);
    } catch (...) {
        // The surface still holds what the frame drew before the error, and
        // shows it at the next repaint.
        Swallowed([&] { layer.AbandonFrame(); });
    }
}

QSize DialSizeOnSurface(QSize dial, QSize surface)
{
    const long double scale = DialScale(dial.width(), dial.height(), surface.width(), surface.height());
    return QSize(Scaled(dial.width(), scale), Scaled(dial.height(), scale));
}
