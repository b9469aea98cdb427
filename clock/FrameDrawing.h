#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"
#include "Rect.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <optional>

// The frame's draws onto one drawing surface, with a record of what they
// changed. A clock frame repeats the last frame's clear and dial and moves
// only the hands: when a clear and a stretched draw repeat the ones the
// surface already holds, only the places where turned draws wrote since are
// put back from the cached dial, and only those places, with the new turned
// draws, count as changed. Any other sequence, a new surface, or a write to
// the surface from elsewhere makes the whole surface count as changed. The
// pixels are always exactly those of the draws done in full.
class TFrameDrawing {
public:
    void Clear(TDirectDrawSurface& surface, std::uint32_t deviceValue);
    void DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& surface, const TRect& rect,
                       int patternIndex);
    void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width, int Height,
                     int patternIndex, double CenterX, double CenterY, double Angle);
    void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width,
                          int Height, int patternIndex, double CenterX, double CenterY, int Angle);

    // What changed on the surface since the last call, in surface pixels;
    // the whole surface after anything but the steady sequence. The record
    // starts again empty.
    QRegion TakeChanged(const TDirectDrawSurface& surface);

    // Turned draws are recorded in bands of this many rows, each as wide as
    // the widest row in it: few rectangles, little waste along a slanted
    // hand.
    static constexpr int BandRows = 16;

private:
    // A clear followed by a stretched draw: what the surface holds under the
    // turned draws.
    struct Background {
        std::uint64_t SurfaceSerial;
        int SurfaceWidth, SurfaceHeight;
        std::uint32_t ClearValue;
        const TPictureCollectionItem* Item;
        std::uint64_t ItemSerial;
        bool Transparent;
        TRect Rect;
        int PatternIndex;

        bool operator==(const Background& other) const;
    };

    void NoteOwnWrites(const TDirectDrawSurface& surface);
    void CheckUntouched(const TDirectDrawSurface& surface);
    void PutBack(TPictureCollectionItem& item, TDirectDrawSurface& surface, const Background& background,
                 const QRegion& region);
    void Record(const QRegion& written);

    // What the surface holds outside m_overdrawn, when known.
    std::optional<Background> m_background;
    QRegion m_overdrawn;
    // Set by a clear until the next draw: the background the surface held
    // before, which a repeated dial may keep.
    std::optional<Background> m_beforeClear;
    QRegion m_overdrawnBeforeClear;
    bool m_allChangedBeforeClear = true;
    std::optional<std::uint32_t> m_clearValue;

    bool m_allChanged = true;
    QRegion m_changed;
    std::uint64_t m_surfaceSerial = 0;
    std::uint64_t m_surfaceWrites = 0;
};
