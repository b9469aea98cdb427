#pragma once

#include "DXDrawDisplay.h"
#include "DXDrawOptions.h"
#include "DirectDrawSurface.h"
#include "Exception.h"
#include "SurfacePainter.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

PENDRAL_DECLARE_ERROR(EDXDrawError, Exception);

// The drawing control: a widget that owns an off-screen drawing surface as
// large as itself in device pixels and shows it when a frame is presented. It announces when
// it has started and when it is stopping, so that the image lists bound to
// it upload and release their pictures.
class TDXDraw : public QWidget {
    Q_OBJECT
public:
    explicit TDXDraw(QWidget* parent = nullptr);
    ~TDXDraw() override;

    TDXDrawOptions Options{TDXDrawOption::doAllowReboot, TDXDrawOption::doWaitVBlank, TDXDrawOption::doCenter,
                           TDXDrawOption::doHardware, TDXDrawOption::doSelectDriver};
    // Start by itself when the window is first shown, unless a start was
    // already attempted; at most once, also when that start fails, unless
    // it failed for want of a surface: the next size that fits starts it.
    bool AutoInitialize = true;
    // The drawing surface follows the control's size.
    bool AutoSize = true;
    // The display mode asked for in full screen; the window replaces it with
    // the desktop's own before every switch in.
    TDXDrawDisplay Display;

    // Stops whatever was started, opens the display, makes the surfaces
    // cleared to black and uploads the bound image lists' pictures. On a
    // failure to open the display or make the surfaces, what was made is
    // released again and the error is passed on.
    void Initialize();
    // Releases the pictures' surfaces, the drawing surface and the display.
    // Nothing happens when the control is not started.
    void Finalize();

    bool Initialized() const { return m_initialized; }
    // True while Initialize or Finalize runs: nothing is drawn or presented.
    bool Updating() const { return m_updating; }
    int SurfaceWidth() const { return m_surfaceWidth; }
    int SurfaceHeight() const { return m_surfaceHeight; }
    TDirectDrawSurface& Surface() { return m_surface; }
    // The depth of the display opened by the last Initialize, in bits per
    // pixel; pictures take its pixel format when uploaded.
    int DisplayBitCount() const { return m_displayBitCount; }
    // What the window shows of the control, in device pixels, as last
    // painted into the window's backing store; null while not started.
    QImage VisibleImage() const;

    std::function<void(int X, int Y)> OnMouseMove;
    // Runs a step and shows any error that escapes it; set by the window.
    // The errors of the steps that run from the toolkit's events (the
    // automatic start at the first showing and the surface remake after a
    // resize) are handed to it from the event loop once that event is over,
    // so no error box runs inside the toolkit's handlers. Unset, the error
    // is raised at once.
    std::function<void(std::function<void()>)> Guard;

    // The full-screen path of Initialize. When Options hold doFullScreen,
    // Initialize calls OpenFullScreenDisplay to take the display for full
    // screen; it returns the display's depth in bits per pixel and raises when
    // the display cannot be had. Finalize calls CloseFullScreenDisplay to give
    // the display back; it must not raise. Unset, the control shares the
    // desktop's display in either mode.
    std::function<int(TDXDraw&)> OpenFullScreenDisplay;
    std::function<void(TDXDraw&)> CloseFullScreenDisplay;

    // Copies the drawing surface to the window now: the whole of it, or
    // only the changed part (surface pixels).
    void Present();
    void Present(const QRegion& changed);

signals:
    // After a successful Initialize, once the drawing surface exists.
    void Started();
    // At the start of Finalize, while the display is still open.
    void Stopping();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int OpenDisplay();
    void MakeDrawingSurface(QSize size);
    void FollowResize();
    void ResumeAfterFailedResize();
    QPoint SurfaceOffset() const;
    QRect DeviceRect(const QRect& logical) const;
    void PaintStretched(QPainter& painter);
    void PaintDevicePart(QPainter& painter, const QRect& part);
    QSize ControlSize() const;
    void RunGuarded(const std::function<void()>& step);

    bool m_started = false;
    bool m_fullScreenOpen = false;
    bool m_initialized = false;
    bool m_updating = false;
    bool m_startAttempted = false;
    // Stopped, or not started when first shown, because the surface for
    // the size could not be made: the next size that fits starts the
    // control again.
    bool m_stoppedByResize = false;
    int m_displayBitCount = 32;
    int m_surfaceWidth = 324;
    int m_surfaceHeight = 304;
    TDirectDrawSurface m_surface;
    TSurfacePainter m_painter;
};

// True when the control can take a frame: started, not in the middle of a
// start or stop, with a drawing surface.
bool IsReadyToDraw(TDXDraw& control);
// Shows the whole drawing surface in the control, centred with doCenter or
// stretched over it with doStretch; nothing happens unless IsReadyToDraw.
// A frame presents only what it changed (TFrameLayer::PresentFrame).
void PresentWholeSurface(TDXDraw& control);
