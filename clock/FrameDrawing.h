#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"
#include "Rect.h"

#include <QRegion>

#include <cstdint>
#include <optional>
#include <vector>

// A frame's draws onto one drawing surface, recorded as they are asked for
// and drawn when the frame's changes are taken, beside the last frame's. A
// clock frame repeats the last one's clear and dial, and of its hands only
// some move: when the surface and the clear are the last frame's, only the
// old and new places of each turned draw that differs from the last frame's
// draw in the same place in the sequence change, and the old and new
// rectangles of the stretched draw after the clear when it differs (the
// dial moved a pixel by the screen saver's orbit). Otherwise the whole
// surface does. Inside what changed the frame is
// drawn again from the bottom: the clear, the dial from its scaled copy and
// every turned draw in order, clipped. Each pixel ends as drawing the whole
// frame from nothing would leave it.
class TFrameDrawing {
public:
    void Clear(TDirectDrawSurface& surface, std::uint32_t deviceValue);
    void DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& surface, const TRect& rect,
                       int patternIndex);
    void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width, int Height,
                     int patternIndex, double CenterX, double CenterY, double Angle);
    void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& surface, int X, int Y, int Width,
                          int Height, int patternIndex, double CenterX, double CenterY, int Angle);

    // Draws the frame recorded since the last call onto the surface (the one
    // its draws named) and returns what changed on it, in surface pixels:
    // the whole surface for a new surface, one written by anyone else since,
    // or a frame that does not repeat the last one's clear and dial. The
    // record starts again empty.
    QRegion TakeChanged(TDirectDrawSurface& surface);
    // For a frame given up before its present: draws what was recorded in
    // full, so the surface holds what those draws leave, and the next frame
    // counts as all changed.
    void Abandon(TDirectDrawSurface& surface);

    // One recorded draw: what it draws where, and, once drawn, the places a
    // turned draw may have written.
    struct Call {
        enum Kinds { Clear, Stretched, Turned };
        Kinds Kind;
        std::uint32_t ClearValue = 0;
        TPictureCollectionItem* Item = nullptr;
        std::uint64_t PictureSerial = 0, PictureWrites = 0;
        bool Transparent = false;
        int PatternIndex = 0;
        TRect Rect{0, 0, 0, 0};
        int X = 0, Y = 0, Width = 0, Height = 0;
        double CenterX = 0, CenterY = 0, Angle = 0;
        QRegion Places;

        // The same pixels in the same places.
        bool Repeats(const Call& other) const;
    };

private:
    using Frame = std::vector<Call>;

    static bool IsClockFrame(const Frame& frame);
    QRegion Changed(const Frame& frame, const QRegion& whole) const;
    static void Draw(TDirectDrawSurface& surface, Frame& frame, const QRegion& region);
    static void DrawCall(TDirectDrawSurface& surface, const Call& call, const Call* next, const QRegion& region);
    Call Picture(TPictureCollectionItem& item);

    Frame m_recorded;
    // The last frame drawn, and the surface as it left it; none after
    // anything but a whole frame drawn.
    std::optional<Frame> m_last;
    std::uint64_t m_surfaceSerial = 0;
    std::uint64_t m_surfaceWrites = 0;
};
