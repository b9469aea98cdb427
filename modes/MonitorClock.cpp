#include "MonitorClock.h"

#include "DXDraw.h"
#include "DXImageList.h"
#include "FrameLayer.h"
#include "ImageCatalogue.h"

#include <QKeyEvent>
#include <QScreen>

TMonitorClock::TMonitorClock(QScreen* screen)
    : m_monitor(screen)
{
    setWindowTitle(QStringLiteral("Pendral"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The main window keeps the keyboard; these only cover.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_draw = new TDXDraw(this);
    m_draw->setCursor(Qt::BlankCursor);
    m_draw->OnMouseMove = [this](int X, int Y) {
        if (OnMouseMove)
            OnMouseMove(m_draw->mapToGlobal(QPoint(X, Y)));
    };
    m_images = new TDXImageList(this);
    m_images->SetDXDraw(m_draw);
    LoadImageCatalogue(*m_images);
    m_layer = std::make_unique<TDXDrawLayer>(*m_draw, *m_images);

    setScreen(screen);
    CoverMonitor();
    connect(screen, &QScreen::geometryChanged, this, &TMonitorClock::CoverMonitor);
}

TMonitorClock::~TMonitorClock()
{
    m_draw->Finalize();
}

// The geometry as well as the state: with no window manager to honour the
// full-screen request, the window would otherwise keep its size.
void TMonitorClock::CoverMonitor()
{
    setGeometry(m_monitor->geometry());
    m_draw->setGeometry(rect());
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void TMonitorClock::RunFrame(const TimeOfDay& now)
{
    RunClockFrame(now, m_lastSecond, nullptr, *m_layer);
}

void TMonitorClock::keyPressEvent(QKeyEvent* event)
{
    if (OnKey)
        OnKey(event);
}
