#include "FrameDrawing.h"

#include "DrawRotated.h"
#include "DrawStretched.h"

#include <QRect>

#include <tuple>
#include <utility>

namespace {

bool IsEmpty(const TRect& rect)
{
    return rect.Right <= rect.Left || rect.Bottom <= rect.Top;
}

QRegion Whole(const TDirectDrawSurface& surface)
{
    return QRegion(0, 0, surface.Width(), surface.Height());
}

QRect RectOf(const TRect& rect)
{
    return IsEmpty(rect) ? QRect() : QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
}

// What an opaque stretched draw writes whole: its rectangle, when it draws
// at all. Empty for anything else.
QRect Covered(const TFrameDrawing::Call* call)
{
    if (!call || call->Kind != TFrameDrawing::Call::Stretched || call->Transparent || !call->Item->Initialized()
        || call->PatternIndex < 0 || call->PatternIndex >= call->Item->PatternCount()
        || IsEmpty(call->Item->PatternRect(call->PatternIndex)))
        return QRect();
    return RectOf(call->Rect);
}

} // namespace

bool TFrameDrawing::Call::Repeats(const Call& other) const
{
    const auto key = [](const Call& call) {
        return std::tie(call.Kind, call.ClearValue, call.Item, call.PictureSerial, call.PictureWrites,
                        call.Transparent, call.PatternIndex, call.Rect.Left, call.Rect.Top, call.Rect.Right,
                        call.Rect.Bottom, call.X, call.Y, call.Width, call.Height, call.CenterX, call.CenterY,
                        call.Angle);
    };
    return key(*this) == key(other);
}

TFrameDrawing::Call TFrameDrawing::Picture(TPictureCollectionItem& item)
{
    Call call{};
    call.Item = &item;
    call.PictureSerial = item.Surface().Serial();
    call.PictureWrites = item.Surface().Writes();
    call.Transparent = item.Transparent;
    return call;
}

void TFrameDrawing::Clear(TDirectDrawSurface&, std::uint32_t deviceValue)
{
    Call call{};
    call.Kind = Call::Clear;
    call.ClearValue = deviceValue;
    m_recorded.push_back(call);
}

void TFrameDrawing::DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface&, const TRect& rect,
                                  int patternIndex)
{
    Call call = Picture(item);
    call.Kind = Call::Stretched;
    call.PatternIndex = patternIndex;
    call.Rect = rect;
    m_recorded.push_back(call);
}

void TFrameDrawing::DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface&, int X, int Y, int Width,
                                int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    Call call = Picture(item);
    call.Kind = Call::Turned;
    call.PatternIndex = patternIndex;
    call.X = X, call.Y = Y, call.Width = Width, call.Height = Height;
    call.CenterX = CenterX, call.CenterY = CenterY, call.Angle = Angle;
    m_recorded.push_back(call);
}

void TFrameDrawing::DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y,
                                     int Width, int Height, int patternIndex, double CenterX, double CenterY,
                                     int Angle)
{
    DrawRotated(item, surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, TurnOfSteps(Angle));
}

// A clear, a stretched draw over it, and turned draws over both.
bool TFrameDrawing::IsClockFrame(const Frame& frame)
{
    if (frame.size() < 2 || frame[0].Kind != Call::Clear || frame[1].Kind != Call::Stretched)
        return false;
    for (std::size_t index = 2; index < frame.size(); ++index)
        if (frame[index].Kind != Call::Turned)
            return false;
    return true;
}

// The old and new places of every turned draw that differs from the last
// frame's in its place in the sequence, or has no counterpart there; and
// the old and new rectangles of a stretched draw that differs (a dial
// moved by the screen saver's orbit): outside them both frames hold the
// clear.
QRegion TFrameDrawing::Changed(const Frame& frame, const QRegion& whole) const
{
    if (!m_last || !IsClockFrame(*m_last) || !IsClockFrame(frame) || !(*m_last)[0].Repeats(frame[0]))
        return whole;
    const Frame& last = *m_last;
    QRegion changed;
    if (!last[1].Repeats(frame[1]))
        changed = QRegion(RectOf(last[1].Rect)) + QRegion(RectOf(frame[1].Rect));
    for (std::size_t index = 2; index < std::max(last.size(), frame.size()); ++index) {
        const Call* before = index < last.size() ? &last[index] : nullptr;
        const Call* now = index < frame.size() ? &frame[index] : nullptr;
        if (before && now && before->Repeats(*now))
            continue;
        if (before)
            changed += before->Places;
        if (now)
            changed += now->Places;
    }
    return changed.intersected(whole);
}

// One draw of the frame, inside region. An opaque stretched draw right
// after the clear covers its rectangle whole, so the clear need only be
// made around it; should the draw fail, the clear is made under it too.
void TFrameDrawing::DrawCall(TDirectDrawSurface& surface, const Call& call, const Call* next, const QRegion& region)
{
    TPictureCollectionItem* item = call.Item;
    switch (call.Kind) {
    case Call::Clear:
        for (const QRect& part : region.subtracted(Covered(next)))
            surface.Fill(part, call.ClearValue);
        return;
    case Call::Stretched:
        for (const QRect& part : region)
            ::DrawStretchedClipped(*item, surface, call.Rect, call.PatternIndex,
                                   TRect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
        return;
    case Call::Turned:
        DrawRotatedClipped(*item, surface, call.X, call.Y, call.Width, call.Height, call.PatternIndex, call.CenterX,
                           call.CenterY, call.Angle, region);
        return;
    }
}

void TFrameDrawing::Draw(TDirectDrawSurface& surface, Frame& frame, const QRegion& region)
{
    for (std::size_t index = 0; index < frame.size(); ++index) {
        const Call* next = index + 1 < frame.size() ? &frame[index + 1] : nullptr;
        try {
            DrawCall(surface, frame[index], next, region);
        } catch (...) {
            if (frame[index].Kind == Call::Stretched && index > 0 && frame[index - 1].Kind == Call::Clear)
                DrawCall(surface, frame[index - 1], nullptr, region);
            throw;
        }
    }
}

QRegion TFrameDrawing::TakeChanged(TDirectDrawSurface& surface)
{
    Frame frame = std::exchange(m_recorded, {});
    const bool untouched = surface.Serial() == m_surfaceSerial && surface.Writes() == m_surfaceWrites;
    if (frame.empty())
        return untouched ? QRegion() : Whole(surface);
    for (Call& call : frame)
        if (call.Kind == Call::Turned)
            call.Places = TurnedPlaces(*call.Item, surface.Width(), surface.Height(), call.X, call.Y, call.Width,
                                       call.Height, call.PatternIndex, call.CenterX, call.CenterY, call.Angle);
    if (!untouched)
        m_last.reset();
    const QRegion changed = Changed(frame, Whole(surface));
    // Forgotten first: a draw that fails leaves the surface as no record
    // knows it.
    m_last.reset();
    Draw(surface, frame, changed);
    m_last = std::move(frame);
    m_surfaceSerial = surface.Serial();
    m_surfaceWrites = surface.Writes();
    return changed;
}

void TFrameDrawing::Abandon(TDirectDrawSurface& surface)
{
    Frame frame = std::exchange(m_recorded, {});
    m_last.reset();
    Draw(surface, frame, Whole(surface));
}
