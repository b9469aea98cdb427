/*
 * Passes a frame's draws to one recorder, always with the same surface, so the pixels change only
 * when the frame is presented or abandoned. The control's layer adds the readiness check before
 * either and hands the changed region to the control.
 */
#include "FrameLayer.h"

#include "DXDraw.h"
#include "DXImageList.h"

TSurfaceLayer::TSurfaceLayer(TPictureCollection& pictures, TDirectDrawSurface& surface)
    : TFrameLayer(pictures), m_surface(surface)
{
}

void TSurfaceLayer::ClearSurface(std::uint32_t deviceValue)
{
    m_drawing.Clear(m_surface, deviceValue);
}

int TSurfaceLayer::SurfaceWidth()
{
    return m_surface.Width();
}

int TSurfaceLayer::SurfaceHeight()
{
    return m_surface.Height();
}

void TSurfaceLayer::DrawStretched(TPictureCollectionItem& item, const TRect& rect, int patternIndex)
{
    m_drawing.DrawStretched(item, m_surface, rect, patternIndex);
}

void TSurfaceLayer::DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                                double CenterX, double CenterY, double Angle)
{
    m_drawing.DrawRotated(item, m_surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
}

void TSurfaceLayer::DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height,
                                     int patternIndex, double CenterX, double CenterY, int Angle)
{
    m_drawing.DrawRotatedSteps(item, m_surface, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
}

QRegion TSurfaceLayer::DrawChanges()
{
    return m_drawing.TakeChanged(m_surface);
}

void TSurfaceLayer::DrawAbandoned()
{
    m_drawing.Abandon(m_surface);
}

// The surface reference is taken once, here, so the control and its image list must outlive the
// layer.
TDXDrawLayer::TDXDrawLayer(TDXDraw& draw, TDXImageList& images)
    : TSurfaceLayer(images.Items, draw.Surface()), m_draw(draw)
{
}

bool TDXDrawLayer::IsReadyToDraw()
{
    // The leading colons reach the free function; the bare name would find this member, which
    // takes no argument.
    return ::IsReadyToDraw(m_draw);
}

void TDXDrawLayer::PresentFrame()
{
    // DrawChanges runs first, as the argument, so the surface is up to date before Present. When
    // the control is not ready, neither runs and the record is not taken.
    if (::IsReadyToDraw(m_draw))
        m_draw.Present(DrawChanges());
}

void TDXDrawLayer::AbandonFrame()
{
    if (::IsReadyToDraw(m_draw))
        DrawAbandoned();
}
