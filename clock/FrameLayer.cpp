#include "FrameLayer.h"

#include "DXDraw.h"
#include "DXImageList.h"
#include "DrawRotated.h"
#include "DrawStretched.h"

TDXDrawLayer::TDXDrawLayer(TDXDraw& draw, TDXImageList& images)
    : m_draw(draw), m_images(images)
{
}

bool TDXDrawLayer::IsReadyToDraw()
{
    return ::IsReadyToDraw(m_draw);
}

void TDXDrawLayer::ClearSurface(std::uint32_t deviceValue)
{
    m_drawing.Clear(m_draw.Surface(), deviceValue);
}

int TDXDrawLayer::SurfaceWidth()
{
    return m_draw.SurfaceWidth();
}

int TDXDrawLayer::SurfaceHeight()
{
    return m_draw.SurfaceHeight();
}

TPictureCollectionItem& TDXDrawLayer::Find(const QString& name)
{
    return ::Find(m_images.Items, name);
}

int TDXDrawLayer::ImageWidth(const TPictureCollectionItem& item)
{
    return ::ImageWidth(item);
}

int TDXDrawLayer::ImageHeight(const TPictureCollectionItem& item)
{
    return ::ImageHeight(item);
}

void TDXDrawLayer::DrawStretched(TPictureCollectionItem& item, const TRect& rect, int patternIndex)
{
    m_drawing.DrawStretched(item, m_draw.Surface(), rect, patternIndex);
}

void TDXDrawLayer::DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                               double CenterX, double CenterY, double Angle)
{
    m_drawing.DrawRotated(item, m_draw.Surface(), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
}

void TDXDrawLayer::DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height,
                                    int patternIndex, double CenterX, double CenterY, int Angle)
{
    m_drawing.DrawRotatedSteps(item, m_draw.Surface(), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
}

void TDXDrawLayer::PresentFrame()
{
    if (::IsReadyToDraw(m_draw))
        m_draw.Present(m_drawing.TakeChanged(m_draw.Surface()));
}

void TDXDrawLayer::AbandonFrame()
{
    if (::IsReadyToDraw(m_draw))
        m_drawing.Abandon(m_draw.Surface());
}
