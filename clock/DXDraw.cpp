#include "DXDraw.h"

#include "PatternScaler.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <exception>

namespace {

const QString SurfaceCannotBeMade = QStringLiteral("Surface cannot be made");

} // namespace

TDXDraw::TDXDraw(QWidget* parent)
    : QWidget(parent)
{
    // Mouse moves count with or without a button held: the screen-saver mode
    // ends on any movement.
    setMouseTracking(true);
    // Every pixel is painted from the surface or black, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TDXDraw::~TDXDraw()
{
    Finalize();
}

void TDXDraw::Initialize()
{
    Finalize();
    m_startAttempted = true;
    m_stoppedByResize = false;
    m_updating = true;
    try {
        m_displayBitCount = OpenDisplay();
        m_started = true;
        const QSize surfaceSize = AutoSize ? ControlSize() : QSize(m_surfaceWidth, m_surfaceHeight);
        MakeDrawingSurface(surfaceSize);
    } catch (...) {
        m_updating = false;
        Finalize();
        throw;
    }
    m_initialized = true;
    m_updating = false;
    emit Started();
    update();
}

void TDXDraw::Finalize()
{
    if (!m_started)
        return;
    m_updating = true;
    emit Stopping();
    m_surfaceWidth = m_surface.Width();
    m_surfaceHeight = m_surface.Height();
    m_surface = TDirectDrawSurface();
    if (m_fullScreenOpen && CloseFullScreenDisplay)
        CloseFullScreenDisplay(*this);
    m_fullScreenOpen = false;
    m_started = false;
    m_initialized = false;
    m_updating = false;
    update();
}

int TDXDraw::OpenDisplay()
{
    if (Options.Contains(TDXDrawOption::doFullScreen) && OpenFullScreenDisplay) {
        const int bitCount = OpenFullScreenDisplay(*this);
        m_fullScreenOpen = true;
        return bitCount;
    }
    const QScreen* display = screen();
    return display ? display->depth() : 32;
}

// The surface starts black. A surface that cannot be had is a failure of
// the control: it cannot show anything.
void TDXDraw::MakeDrawingSurface(QSize size)
{
    // The old surface goes first, so both are never held at once.
    m_surface = TDirectDrawSurface();
    try {
        m_surface = TDirectDrawSurface(size.width(), size.height(), m_displayBitCount);
    } catch (const EDirectDrawSurfaceError&) {
        throw EDXDrawError(SurfaceCannotBeMade);
    }
    m_surfaceWidth = size.width();
    m_surfaceHeight = size.height();
}

// In device pixels: on a screen that maps one unit to several pixels the
// surface has every pixel the screen shows, and the frame is drawn at that
// size instead of being scaled up by the toolkit.
QSize TDXDraw::ControlSize() const
{
    const qreal ratio = devicePixelRatio();
    return QSize(std::max(qRound(width() * ratio), 1), std::max(qRound(height() * ratio), 1));
}

// A start on the desktop's display can fail only for want of a surface at
// this size; it then waits, as a failed remake after a resize does, for the
// next size: a control shown too large starts once it is made smaller. A
// full-screen display that could not be had is not asked for again.
void TDXDraw::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (AutoInitialize && !m_startAttempted) {
        RunGuarded([this] {
            try {
                Initialize();
            } catch (const EDXDrawError&) {
                m_stoppedByResize = !Options.Contains(TDXDrawOption::doFullScreen);
                throw;
            }
        });
    }
}

void TDXDraw::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialized && !m_updating) {
        RunGuarded([this] { FollowResize(); });
    } else if (m_stoppedByResize && !m_updating) {
        ResumeAfterFailedResize();
    } else if (AutoSize) {
        m_surfaceWidth = ControlSize().width();
        m_surfaceHeight = ControlSize().height();
    }
}

// The old picture is not kept: the control shows black until the next frame
// is drawn. When the memory for the new size cannot be had the control
// stops, and frames wait until a size that fits starts it again.
void TDXDraw::FollowResize()
{
    const QSize controlSize = ControlSize();
    if (!AutoSize || controlSize == QSize(m_surface.Width(), m_surface.Height()))
        return;
    try {
        MakeDrawingSurface(controlSize);
    } catch (const EDXDrawError&) {
        Finalize();
        m_stoppedByResize = true;
        throw;
    }
}

// The failure was reported when it happened; a size that still does not fit
// only keeps the control waiting for the next one.
void TDXDraw::ResumeAfterFailedResize()
{
    try {
        Initialize();
    } catch (const std::exception&) {
        m_stoppedByResize = true;
    }
}

void TDXDraw::Present()
{
    repaint();
}

void TDXDraw::Present(const QRegion& changed)
{
    if (Options.Contains(TDXDrawOption::doStretch)) {
        repaint();
        return;
    }
    const qreal ratio = devicePixelRatio();
    const QPoint offset = SurfaceOffset();
    QRegion logical;
    for (const QRect& part : changed) {
        const QRectF device(part.translated(offset));
        logical += QRectF(device.topLeft() / ratio, device.size() / ratio).toAlignedRect();
    }
    repaint(logical.intersected(rect()));
}

// Presenting and repainting after an expose are the same copy of the drawing
// surface as it is now, so a frame abandoned after the clear shows once the
// window is next exposed. There is no vertical-blank wait: a Qt widget has no
// access to the display's retrace, and painting through Qt's backing store,
// which the window system shows in one piece, is as free of tearing as the
// toolkit allows. Busy-waiting on a guess of the retrace would only cost time.
void TDXDraw::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Device pixels from here on: the surface is put down pixel for pixel.
    const qreal ratio = devicePixelRatio();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    if (!IsReadyToDraw(*this)) {
        painter.fillRect(DeviceRect(rect()), Qt::black);
        return;
    }
    if (Options.Contains(TDXDrawOption::doStretch)) {
        PaintStretched(painter);
        return;
    }
    for (const QRect& part : event->region())
        PaintDevicePart(painter, DeviceRect(part));
}

QRect TDXDraw::DeviceRect(const QRect& logical) const
{
    const qreal ratio = devicePixelRatio();
    const QRect device = QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
    return device.intersected(QRect(QPoint(0, 0), ControlSize()));
}

// Halves are cut toward zero, also when the surface is the larger.
QPoint TDXDraw::SurfaceOffset() const
{
    if (!Options.Contains(TDXDrawOption::doCenter))
        return QPoint(0, 0);
    const qreal ratio = devicePixelRatio();
    return QPoint((qRound(width() * ratio) - m_surface.Width()) / 2,
                  (qRound(height() * ratio) - m_surface.Height()) / 2);
}

void TDXDraw::PaintDevicePart(QPainter& painter, const QRect& part)
{
    const QPoint offset = SurfaceOffset();
    const QRect onSurface = part.translated(-offset).intersected(QRect(0, 0, m_surface.Width(), m_surface.Height()));
    for (const QRect& around : QRegion(part) - QRegion(onSurface.translated(offset)))
        painter.fillRect(around, Qt::black);
    m_painter.Paint(painter, m_surface, onSurface, onSurface.topLeft() + offset);
}

void TDXDraw::PaintStretched(QPainter& painter)
{
    const QSize size = ControlSize();
    const TRect whole{0, 0, m_surface.Width(), m_surface.Height()};
    const TWindow all{0, 0, size.width(), size.height()};
    std::vector<std::uint32_t> stretched =
        ScalePatternWindow(m_surface, whole, all.Width, all.Height, all, TScaleFilter::Nearest);
    for (std::uint32_t& pixel : stretched)
        pixel |= 0xFF000000u;
    const QImage image(reinterpret_cast<const uchar*>(stretched.data()), all.Width, all.Height, all.Width * 4,
                       QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}

QImage TDXDraw::VisibleImage() const
{
    if (!m_initialized)
        return QImage();
    QBackingStore* store = backingStore();
    const auto* windowImage = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!windowImage)
        return QImage();
    const qreal ratio = windowImage->devicePixelRatio();
    const QPointF at = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    QImage shown = windowImage->copy(QRectF(at, QSizeF(size()) * ratio).toAlignedRect());
    shown.setDevicePixelRatio(1);
    shown = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return shown;
}

void TDXDraw::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint at = event->position().toPoint();
        OnMouseMove(at.x(), at.y());
    }
}

// An error box is modal and runs its own event loop: shown from inside the
// toolkit's resize or show handling, the whole window would be handled again
// under a handler that has not finished (and more resizes would open more
// boxes). So the step runs now and its error is shown from the event loop.
void TDXDraw::RunGuarded(const std::function<void()>& step)
{
    if (!Guard) {
        step();
        return;
    }
    try {
        step();
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [this, error = std::current_exception()] { Guard([error] { std::rethrow_exception(error); }); },
            Qt::QueuedConnection);
    }
}

// Qt's raster surfaces live in ordinary memory and are never taken away by a
// display-mode change or another program, so there is nothing to restore
// here before answering.
bool IsReadyToDraw(TDXDraw& control)
{
    return control.Initialized() && !control.Updating() && !control.Surface().IsEmpty();
}

void PresentFrame(TDXDraw& control)
{
    if (IsReadyToDraw(control))
        control.Present();
}
