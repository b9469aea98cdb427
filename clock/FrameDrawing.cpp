#include "FrameDrawing.h"

#include "DrawRotated.h"
#include "DrawStretched.h"

#include <algorithm>
#include <vector>
#include <utility>

namespace {

// The spans of one turned draw, gathered into bands of rows. A draw reports
// its rows top to bottom, so a band is only ever added at the end.
class WrittenBands {
public:
    void Add(int row, int first, int last)
    {
        const int index = row / TFrameDrawing::BandRows;
        if (m_bands.empty() || m_bands.back().index != index) {
            m_bands.push_back(Band{index, row, row, first, last});
            return;
        }
        Band& band = m_bands.back();
        band.top = std::min(band.top, row);
        band.bottom = std::max(band.bottom, row);
        band.first = std::min(band.first, first);
        band.last = std::max(band.last, last);
    }

    QRegion Region() const
    {
        QRegion region;
        for (const Band& band : m_bands)
            region += QRect(QPoint(band.first, band.top), QPoint(band.last, band.bottom));
        return region;
    }

private:
    struct Band {
        int index, top, bottom, first, last;
    };
    std::vector<Band> m_bands;
};

bool IsEmpty(const TRect& rect)
{
    return rect.Right <= rect.Left || rect.Bottom <= rect.Top;
}

QRect Whole(const TDirectDrawSurface& surface)
{
    return QRect(0, 0, surface.Width(), surface.Height());
}

} // namespace

bool TFrameDrawing::Background::operator==(const Background& other) const
{
    return SurfaceSerial == other.SurfaceSerial && SurfaceWidth == other.SurfaceWidth
        && SurfaceHeight == other.SurfaceHeight && ClearValue == other.ClearValue && Item == other.Item
        && ItemSerial == other.ItemSerial && Transparent == other.Transparent && Rect.Left == other.Rect.Left
        && Rect.Top == other.Rect.Top && Rect.Right == other.Rect.Right && Rect.Bottom == other.Rect.Bottom
        && PatternIndex == other.PatternIndex;
}

bool TFrameDrawing::TurnedDraw::Repeats(const TurnedDraw& other) const
{
    return Item == other.Item && PictureSerial == other.PictureSerial && PictureWrites == other.PictureWrites
        && Key == other.Key && Transparent == other.Transparent && PatternIndex == other.PatternIndex
        && Pattern.Left == other.Pattern.Left && Pattern.Top == other.Pattern.Top
        && Pattern.Right == other.Pattern.Right && Pattern.Bottom == other.Pattern.Bottom && X == other.X
        && Y == other.Y && Width == other.Width && Height == other.Height && CenterX == other.CenterX
        && CenterY == other.CenterY && Angle == other.Angle;
}

// A surface made anew, or written by anyone but this drawing since its last
// step, holds nothing this record knows of.
void TFrameDrawing::CheckUntouched(const TDirectDrawSurface& surface)
{
    if (surface.Serial() == m_surfaceSerial && surface.Writes() == m_surfaceWrites)
        return;
    m_background.reset();
    m_draws.clear();
    m_beforeClear.reset();
    m_drawsBeforeClear.clear();
    m_clearValue.reset();
    m_lastDraws.clear();
    m_allChanged = true;
}

void TFrameDrawing::NoteOwnWrites(const TDirectDrawSurface& surface)
{
    m_surfaceSerial = surface.Serial();
    m_surfaceWrites = surface.Writes();
}

void TFrameDrawing::Record(const QRegion& written)
{
    if (!m_allChanged)
        m_changed += written;
}

void TFrameDrawing::Clear(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    CheckUntouched(surface);
    Settle(surface);
    m_beforeClear = std::exchange(m_background, std::nullopt);
    m_drawsBeforeClear = std::exchange(m_draws, {});
    m_allChangedBeforeClear = m_allChanged;
    m_clearValue = deviceValue;
    m_allChanged = true;
    ClearSurface(surface, deviceValue);
    NoteOwnWrites(surface);
}

void TFrameDrawing::DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& surface, const TRect& rect,
                                  int patternIndex)
{
    CheckUntouched(surface);
    Settle(surface);
    const std::optional<Background> beforeClear = std::exchange(m_beforeClear, std::nullopt);
    std::vector<TurnedDraw> drawsBeforeClear = std::exchange(m_drawsBeforeClear, {});
    const std::optional<std::uint32_t> clearValue = std::exchange(m_clearValue, std::nullopt);
    m_draws.clear();
    if (!clearValue) {
        // Over whatever the surface held: nothing left to reason about.
        ::DrawStretched(item, surface, rect, patternIndex);
        m_background.reset();
        m_allChanged = true;
        NoteOwnWrites(surface);
        return;
    }
    const Background background{surface.Serial(), surface.Width(),  surface.Height(), *clearValue,
                                &item,            item.Surface().Serial(), item.Transparent, rect,
                                patternIndex};
    if (beforeClear && *beforeClear == background) {
        // The surface already is this clear and this draw under the last
        // frame's turned draws; it keeps them until this frame's draws say
        // which of them move.
        surface.DropPendingFill();
        m_putBackStarted = false;
        m_lastDraws = std::move(drawsBeforeClear);
        m_redrawn = QRegion();
        m_allChanged = m_allChangedBeforeClear;
    } else {
        ::DrawStretched(item, surface, rect, patternIndex);
        // Whatever of the clear the draw left pending is carried out now: the
        // next repeat takes back its own clear on the strength of this one.
        std::as_const(surface).Bits();
    }
    m_background = background;
    NoteOwnWrites(surface);
}

void TFrameDrawing::PutBack(TPictureCollectionItem& item, TDirectDrawSurface& surface, const Background& background,
                            const QRegion& region, TPutBack putBack)
{
    // The opaque dial covers its rectangle whole: the clear need only be
    // put back around it.
    const bool covers = !background.Transparent && item.Initialized() && background.PatternIndex >= 0
        && background.PatternIndex < item.PatternCount() && !IsEmpty(item.PatternRect(background.PatternIndex));
    const QRect dial = !covers
        ? QRect()
        : QRect(QPoint(background.Rect.Left, background.Rect.Top),
                QPoint(background.Rect.Right - 1, background.Rect.Bottom - 1));
    const QRegion restored = region.intersected(Whole(surface));
    for (const QRect& part : restored.subtracted(dial)) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::fill_n(surface.Row(y) + part.left(), part.width(), background.ClearValue);
    }
    for (const QRect& part : restored) {
        const TRect clip{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
        DrawStretchedClipped(item, surface, background.Rect, background.PatternIndex, clip, putBack);
        putBack = TPutBack::Continues;
    }
}

// Puts the background back over places a draw of the last frame left, and
// this frame's draws so far over it, in their order, where they reach.
void TFrameDrawing::Replace(TDirectDrawSurface& surface, const QRegion& places)
{
    if (places.isEmpty())
        return;
    // All of a frame's put-backs are one put-back of the dial's.
    PutBack(*m_background->Item, surface, *m_background, places,
            m_putBackStarted ? TPutBack::Continues : TPutBack::Starts);
    m_putBackStarted = true;
    for (TurnedDraw& draw : m_draws)
        Redraw(draw, surface, places.intersected(draw.Places));
    m_redrawn += places;
    Record(places);
}

// Draws a turned draw again inside clip.
void TFrameDrawing::Redraw(TurnedDraw& draw, TDirectDrawSurface& surface, const QRegion& clip)
{
    if (clip.isEmpty())
        return;
    if (!draw.Repeated || !draw.Transparent) {
        DrawRotatedClipped(*draw.Item, surface, draw.X, draw.Y, draw.Width, draw.Height, draw.PatternIndex,
                           draw.CenterX, draw.CenterY, draw.Angle, clip);
        return;
    }
    if (!draw.Kept)
        draw.Kept = std::make_shared<const TKeptTurnedDraw>(*draw.Item, surface.Width(), surface.Height(), draw.X,
                                                            draw.Y, draw.Width, draw.Height, draw.PatternIndex,
                                                            draw.CenterX, draw.CenterY, draw.Angle);
    draw.Kept->Paint(surface, clip);
}

// Puts back the places of the last frame's draws this frame did not repeat
// in their place in the sequence.
void TFrameDrawing::Settle(TDirectDrawSurface& surface)
{
    if (m_lastDraws.empty())
        return;
    for (std::size_t index = m_draws.size(); index < m_lastDraws.size(); ++index)
        Replace(surface, m_lastDraws[index].Places);
    m_lastDraws.clear();
    m_redrawn = QRegion();
    NoteOwnWrites(surface);
}

void TFrameDrawing::Turned(TurnedDraw draw, TDirectDrawSurface& surface)
{
    CheckUntouched(surface);
    m_beforeClear.reset();
    m_drawsBeforeClear.clear();
    m_clearValue.reset();
    const std::size_t index = m_draws.size();
    const TurnedDraw* last = index < m_lastDraws.size() ? &m_lastDraws[index] : nullptr;
    if (last && last->Repeats(draw)) {
        // Its pixels already show, but where earlier draws were put back or
        // drawn anew.
        draw.Places = last->Places;
        draw.Repeated = true;
        draw.Kept = last->Kept;
        Redraw(draw, surface, m_redrawn.intersected(draw.Places));
    } else {
        if (last)
            Replace(surface, last->Places);
        WrittenBands bands;
        ::DrawRotated(*draw.Item, surface, draw.X, draw.Y, draw.Width, draw.Height, draw.PatternIndex, draw.CenterX,
                      draw.CenterY, draw.Angle, [&bands](int row, int first, int last) { bands.Add(row, first, last); });
        draw.Places = bands.Region();
        if (!m_lastDraws.empty())
            m_redrawn += draw.Places;
        Record(draw.Places);
    }
    if (m_background)
        m_draws.push_back(std::move(draw));
    NoteOwnWrites(surface);
}

void TFrameDrawing::DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width,
                                int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    const TDirectDrawSurface& picture = item.Surface();
    const TRect pattern = patternIndex >= 0 && patternIndex < item.PatternCount() ? item.PatternRect(patternIndex)
                                                                                   : TRect{0, 0, 0, 0};
    Turned(TurnedDraw{&item, picture.Serial(), picture.Writes(), picture.ColorKey, item.Transparent, patternIndex,
                      pattern, X, Y, Width, Height, CenterX, CenterY, Angle, QRegion(), false, nullptr},
           surface);
}

void TFrameDrawing::DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y,
                                     int Width, int Height, int patternIndex, double CenterX, double CenterY,
                                     int Angle)
{
    DrawRotated(item, surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, TurnOfSteps(Angle));
}

QRegion TFrameDrawing::TakeChanged(TDirectDrawSurface& surface)
{
    CheckUntouched(surface);
    Settle(surface);
    m_beforeClear.reset();
    m_drawsBeforeClear.clear();
    m_clearValue.reset();
    const QRegion changed = m_allChanged ? QRegion(Whole(surface)) : m_changed.intersected(Whole(surface));
    m_allChanged = false;
    m_changed = QRegion();
    return changed;
}
