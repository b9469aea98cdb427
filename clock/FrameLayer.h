#pragma once

#include "FrameDrawing.h"
#include "PictureCollection.h"
#include "Rect.h"

#include <QPoint>
#include <QString>

#include <cstdint>

class TDXDraw;
class TDXImageList;

// What the clock frame needs of the drawing layer, on the one drawing
// surface of the control. The window hands the frame the real layer; tests
// hand it one that records the calls.
class TFrameLayer {
public:
    virtual ~TFrameLayer() = default;

    virtual bool IsReadyToDraw() = 0;
    virtual void ClearSurface(std::uint32_t deviceValue) = 0;
    virtual int SurfaceWidth() = 0;
    virtual int SurfaceHeight() = 0;
    virtual TPictureCollectionItem& Find(const QString& name) = 0;
    virtual int ImageWidth(const TPictureCollectionItem& item) = 0;
    virtual int ImageHeight(const TPictureCollectionItem& item) = 0;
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
};

// The layer of a drawing control and its image list. The frame's draws are
// carried out at its present, and only what they changed on the surface is
// drawn and copied to the window.
class TDXDrawLayer : public TFrameLayer {
public:
    TDXDrawLayer(TDXDraw& draw, TDXImageList& images);

    bool IsReadyToDraw() override;
    void ClearSurface(std::uint32_t deviceValue) override;
    int SurfaceWidth() override;
    int SurfaceHeight() override;
    TPictureCollectionItem& Find(const QString& name) override;
    int ImageWidth(const TPictureCollectionItem& item) override;
    int ImageHeight(const TPictureCollectionItem& item) override;
    void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int patternIndex) override;
    void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                     double CenterX, double CenterY, double Angle) override;
    void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int patternIndex,
                          double CenterX, double CenterY, int Angle) override;
    void PresentFrame() override;
    void AbandonFrame() override;

private:
    TDXDraw& m_draw;
    TDXImageList& m_images;
    TFrameDrawing m_drawing;
};
