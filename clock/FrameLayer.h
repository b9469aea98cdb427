#pragma once

#include "FrameDrawing.h"
#include "PictureCollection.h"
#include "Rect.h"

#include <QPoint>
#include <QRegion>
#include <QString>

#include <cstdint>

class TDXDraw;
class TDXImageList;

// What the clock frame needs of the drawing layer, on the one drawing
// surface of the control. The window hands the frame the real layer; tests
// hand it one that records the calls. Only what differs between layers is
// virtual: every layer finds and measures its pictures the same way.
class TFrameLayer {
public:
    explicit TFrameLayer(TPictureCollection& pictures) : m_pictures(pictures) {}
    virtual ~TFrameLayer() = default;

    TPictureCollectionItem& Find(const QString& name) { return ::Find(m_pictures, name); }
    int ImageWidth(const TPictureCollectionItem& item) const { return ::ImageWidth(item); }
    int ImageHeight(const TPictureCollectionItem& item) const { return ::ImageHeight(item); }

    virtual bool IsReadyToDraw() = 0;
    virtual void ClearSurface(std::uint32_t deviceValue) = 0;
    virtual int SurfaceWidth() = 0;
    virtual int SurfaceHeight() = 0;
    virtual void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int patternIndex) = 0;
    virtual void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                             double CenterX, double CenterY, double Angle) = 0;
    virtual void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height,
                                  int patternIndex, double CenterX, double CenterY, int Angle) = 0;
    virtual void PresentFrame() = 0;
    // How far from the surface's centre the frame puts the dial's centre
    // and every pivot: nowhere on most surfaces.
    virtual QPoint CentreOffset() { return QPoint(0, 0); }
    // The frame begun with the last clear ends without a present: a layer
    // that holds draws back until the present carries them out now.
    virtual void AbandonFrame() {}

private:
    TPictureCollection& m_pictures;
};

// A layer whose frames are drawn onto one surface through TFrameDrawing:
// the draws are recorded and carried out at the present, only where they
// change the surface. What is done with that change is the holder's.
class TSurfaceLayer : public TFrameLayer {
public:
    // The surface object stays the same for the layer's life, also when
    // what it holds is made again.
    TSurfaceLayer(TPictureCollection& pictures, TDirectDrawSurface& surface);

    void ClearSurface(std::uint32_t deviceValue) override;
    int SurfaceWidth() override;
    int SurfaceHeight() override;
    void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int patternIndex) override;
    void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                     double CenterX, double CenterY, double Angle) override;
    void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                          double CenterX, double CenterY, int Angle) override;

protected:
    // Carries out the draws recorded since the last call and returns what
    // they changed, in surface pixels.
    QRegion DrawChanges();
    // Carries out a frame given up before its present in full.
    void DrawAbandoned();
    TDirectDrawSurface& Surface() { return m_surface; }

private:
    TDirectDrawSurface& m_surface;
    TFrameDrawing m_drawing;
};

// The layer of a drawing control and its image list: only what a frame's
// draws changed on the surface is drawn and copied to the window.
class TDXDrawLayer : public TSurfaceLayer {
public:
    TDXDrawLayer(TDXDraw& draw, TDXImageList& images);

    bool IsReadyToDraw() override;
    void PresentFrame() override;
    void AbandonFrame() override;

private:
    TDXDraw& m_draw;
};
