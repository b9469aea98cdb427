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

// A surface made anew, or written by anyone but this drawing since its last
// step, holds nothing this record knows of.
void TFrameDrawing::CheckUntouched(const TDirectDrawSurface& surface)
{
    if (surface.Serial() == m_surfaceSerial && surface.Writes() == m_surfaceWrites)
        return;
    m_background.reset();
    m_beforeClear.reset();
    m_clearValue.reset();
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
    if (m_background)
        m_overdrawn += written;
}

void TFrameDrawing::Clear(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    CheckUntouched(surface);
    m_beforeClear = m_background;
    m_overdrawnBeforeClear = m_overdrawn;
    m_allChangedBeforeClear = m_allChanged;
    m_background.reset();
    m_overdrawn = QRegion();
    m_clearValue = deviceValue;
    m_allChanged = true;
    ClearSurface(surface, deviceValue);
    NoteOwnWrites(surface);
}

void TFrameDrawing::DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& surface, const TRect& rect,
                                  int patternIndex)
{
    CheckUntouched(surface);
    const std::optional<Background> beforeClear = std::exchange(m_beforeClear, std::nullopt);
    const std::optional<std::uint32_t> clearValue = std::exchange(m_clearValue, std::nullopt);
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
        // Outside the overdrawn places the pixels already are this clear and
        // this draw; only those places are put back.
        surface.DropPendingFill();
        PutBack(item, surface, background, m_overdrawnBeforeClear);
        m_allChanged = m_allChangedBeforeClear;
        if (!m_allChanged)
            m_changed += m_overdrawnBeforeClear;
    } else {
        ::DrawStretched(item, surface, rect, patternIndex);
        // Whatever of the clear the draw left pending is carried out now: the
        // next repeat takes back its own clear on the strength of this one.
        std::as_const(surface).Bits();
    }
    m_background = background;
    m_overdrawn = QRegion();
    NoteOwnWrites(surface);
}

void TFrameDrawing::PutBack(TPictureCollectionItem& item, TDirectDrawSurface& surface, const Background& background,
                            const QRegion& region)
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
        DrawStretchedClipped(item, surface, background.Rect, background.PatternIndex, clip);
    }
}

void TFrameDrawing::DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width,
                                int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    CheckUntouched(surface);
    m_beforeClear.reset();
    m_clearValue.reset();
    WrittenBands bands;
    ::DrawRotated(item, surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle,
                  [&bands](int row, int first, int last) { bands.Add(row, first, last); });
    Record(bands.Region());
    NoteOwnWrites(surface);
}

void TFrameDrawing::DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y,
                                     int Width, int Height, int patternIndex, double CenterX, double CenterY,
                                     int Angle)
{
    CheckUntouched(surface);
    m_beforeClear.reset();
    m_clearValue.reset();
    WrittenBands bands;
    ::DrawRotatedSteps(item, surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle,
                       [&bands](int row, int first, int last) { bands.Add(row, first, last); });
    Record(bands.Region());
    NoteOwnWrites(surface);
}

QRegion TFrameDrawing::TakeChanged(const TDirectDrawSurface& surface)
{
    CheckUntouched(surface);
    m_beforeClear.reset();
    m_clearValue.reset();
    const QRegion changed = m_allChanged ? QRegion(Whole(surface)) : m_changed.intersected(Whole(surface));
    m_allChanged = false;
    m_changed = QRegion();
    return changed;
}
