#include "ClockView.h"

#include "DXDraw.h"
#include "DXImageList.h"
#include "FrameLayer.h"
#include "NextSecond.h"
#include "PixelOrbit.h"

#include <QDateTime>
#include <QTime>
#include <QTimer>

#include <algorithm>

class TClockView::GatedLayer final : public TDXDrawLayer {
public:
    explicit GatedLayer(TClockView& view) : TDXDrawLayer(view.Draw(), view.Images()), m_view(view) {}

    bool IsReadyToDraw() override
    {
        return TDXDrawLayer::IsReadyToDraw() && (!m_view.ReadyToDraw || m_view.ReadyToDraw());
    }

    // From the wall clock in UTC, which neither a change of time zone nor
    // of summer time makes jump.
    QPoint CentreOffset() override
    {
        if (!m_view.Orbits)
            return QPoint(0, 0);
        const int shorterSide = std::min(SurfaceWidth(), SurfaceHeight());
        return OrbitOffset(OrbitStep(QDateTime::currentSecsSinceEpoch()), OrbitRadius(shorterSide));
    }

private:
    TClockView& m_view;
};

TClockView::TClockView(QWidget* window)
    : m_window(window), m_draw(new TDXDraw(window)), m_images(new TDXImageList(window))
{
    m_images->SetDXDraw(m_draw);
    m_layer = std::make_unique<GatedLayer>(*this);
}

// The display goes back while the window is still whole.
TClockView::~TClockView()
{
    m_draw->Finalize();
}

// Single-shot and armed again at every wake for the next change of second:
// the frame still sees each new second at once, while the process sleeps in
// between instead of waking every millisecond.
QTimer& TClockView::Timer()
{
    if (!m_timer) {
        m_timer = new QTimer(m_window);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
    }
    return *m_timer;
}

TFrameLayer& TClockView::Layer() const
{
    return *m_layer;
}

void TClockView::ArmTimer()
{
    Timer().start(MsUntilNextSecond(QTime::currentTime()));
}
