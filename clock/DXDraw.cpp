#include "DXDraw.h"

#include "PatternScaler.h"
#include "VisibleImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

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
    m_updating = true;
    try {
        m_displayBitCount = OpenDisplay();
        m_started = true;
        const QSize surfaceSize = AutoSize ? ControlSize() : QSize(m_surfaceWidth, m_surfaceHeight);
        MakeDrawingSurface(surfaceSize);
        MakeVisible();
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
    m_visible = QImage();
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

// Both surfaces start black. Either failing to be made is the same failure
// to the user: the control cannot show anything.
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

void TDXDraw::MakeVisible()
{
    m_visible = QImage();
    const QSize controlSize = ControlSize();
    m_visible = MakeVisibleImage(controlSize.width(), controlSize.height());
    if (m_visible.isNull())
        throw EDXDrawError(SurfaceCannotBeMade);
}

QSize TDXDraw::ControlSize() const
{
    return QSize(std::max(width(), 1), std::max(height(), 1));
}

void TDXDraw::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (AutoInitialize && !m_startAttempted)
        RunGuarded([this] { Initialize(); });
}

void TDXDraw::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialized && !m_updating) {
        RunGuarded([this] { FollowResize(); });
    } else if (AutoSize) {
        m_surfaceWidth = ControlSize().width();
        m_surfaceHeight = ControlSize().height();
    }
}

// The old picture is not kept: the control shows black until the next frame
// is drawn. When the memory for the new size cannot be had the control
// stops, and frames wait until it is started again.
void TDXDraw::FollowResize()
{
    try {
        const QSize controlSize = ControlSize();
        if (AutoSize && controlSize != QSize(m_surface.Width(), m_surface.Height()))
            MakeDrawingSurface(controlSize);
        MakeVisible();
    } catch (const EDXDrawError&) {
        Finalize();
        throw;
    }
}

void TDXDraw::Present()
{
    repaint();
}

// Presenting and repainting after an expose are the same copy of the drawing
// surface as it is now, so a frame abandoned after the clear shows once the
// window is next exposed. There is no vertical-blank wait: a Qt widget has no
// access to the display's retrace, and painting through Qt's backing store,
// which the window system shows in one piece, is as free of tearing as the
// toolkit allows. Busy-waiting on a guess of the retrace would only cost time.
void TDXDraw::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!IsReadyToDraw(*this) || m_visible.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    CopySurfaceToVisible();
    painter.drawImage(0, 0, m_visible);
}

void TDXDraw::CopySurfaceToVisible()
{
    if (Options.Contains(TDXDrawOption::doStretch)) {
        const TRect whole{0, 0, m_surface.Width(), m_surface.Height()};
        const TWindow all{0, 0, m_visible.width(), m_visible.height()};
        const std::vector<std::uint32_t> stretched =
            ScalePatternWindow(m_surface, whole, all.Width, all.Height, all, TScaleFilter::Nearest);
        CopyToVisible(stretched.data(), all.Width, all.Height, m_visible, QPoint(0, 0));
        return;
    }
    QPoint offset(0, 0);
    // Halves are cut toward zero, also when the surface is the larger.
    if (Options.Contains(TDXDrawOption::doCenter))
        offset = QPoint((width() - m_surface.Width()) / 2, (height() - m_surface.Height()) / 2);
    CopyToVisible(m_surface, m_visible, offset);
}

void TDXDraw::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint at = event->position().toPoint();
        OnMouseMove(at.x(), at.y());
    }
}

void TDXDraw::RunGuarded(const std::function<void()>& step)
{
    if (Guard)
        Guard(step);
    else
        step();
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
