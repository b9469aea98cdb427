#pragma once

#include "DirectDrawSurface.h"
#include "DrawStretched.h"
#include "KeptTurnedDraw.h"
#include "PictureCollection.h"
#include "Rect.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The frame's draws onto one drawing surface, with a record of what they
// changed. A clock frame repeats the last frame's clear and dial, and of its
// hands only some move: when a clear and a stretched draw repeat the ones the
// surface already holds, the surface keeps the last frame's pixels, and each
// turned draw that differs from the last frame's draw in the same place in
// the sequence puts its old places back from the cached dial and is drawn
// anew; a turned draw that repeats the last frame's is drawn only where such
// places were put back or redrawn. Only those places count as changed. Any
// other sequence, a new surface, or a write to the surface from elsewhere
// makes the whole surface count as changed. A frame's draws are settled by
// the time the changes are taken or the next clear or stretched draw begins:
// the pixels are then exactly those of the draws done in full.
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
    QRegion TakeChanged(TDirectDrawSurface& surface);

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
        TPictureCollectionItem* Item;
        std::uint64_t ItemSerial;
        bool Transparent;
        TRect Rect;
        int PatternIndex;

        bool operator==(const Background& other) const;
    };

    // One turned draw over the background, and the places it wrote.
    struct TurnedDraw {
        TPictureCollectionItem* Item;
        std::uint64_t PictureSerial, PictureWrites;
        std::uint32_t Key;
        bool Transparent;
        int PatternIndex;
        TRect Pattern;
        int X, Y, Width, Height;
        double CenterX, CenterY, Angle;
        QRegion Places;
        // Whether it repeats the last frame's draw in its place; such a draw,
        // when keyed, is redrawn from its kept pixels, made at its first
        // redraw and handed on while it keeps repeating.
        bool Repeated = false;
        std::shared_ptr<const TKeptTurnedDraw> Kept;

        // The same pixels in the same places.
        bool Repeats(const TurnedDraw& other) const;
    };

    void NoteOwnWrites(const TDirectDrawSurface& surface);
    void CheckUntouched(const TDirectDrawSurface& surface);
    void Turned(TurnedDraw draw, TDirectDrawSurface& surface);
    void PutBack(TPictureCollectionItem& item, TDirectDrawSurface& surface, const Background& background,
                 const QRegion& region, TPutBack putBack);
    void Replace(TDirectDrawSurface& surface, const QRegion& places);
    void Redraw(TurnedDraw& draw, TDirectDrawSurface& surface, const QRegion& clip);
    void Settle(TDirectDrawSurface& surface);
    void Record(const QRegion& written);

    // What the surface holds under m_draws, the turned draws since, in order.
    std::optional<Background> m_background;
    std::vector<TurnedDraw> m_draws;
    // Set by a clear until the next draw: the background and draws the
    // surface held before, which a repeated dial may keep.
    std::optional<Background> m_beforeClear;
    std::vector<TurnedDraw> m_drawsBeforeClear;
    bool m_allChangedBeforeClear = true;
    std::optional<std::uint32_t> m_clearValue;
    // While a frame repeats the last one's background, until it is settled:
    // the last frame's turned draws, whose places still show until this
    // frame's draw in the same place replaces them; where this frame has put
    // back or drawn anew; and whether it has put anything back yet.
    std::vector<TurnedDraw> m_lastDraws;
    QRegion m_redrawn;
    bool m_putBackStarted = false;

    bool m_allChanged = true;
    QRegion m_changed;
    std::uint64_t m_surfaceSerial = 0;
    std::uint64_t m_surfaceWrites = 0;
};
