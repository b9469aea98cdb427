#include "MonitorClock.h"

#include "ClockView.h"
#include "DXDraw.h"
#include "ImageCatalogue.h"
#include "WindowSystem.h"

#include <QKeyEvent>
#include <QScreen>

TMonitorClock::TMonitorClock(QScreen* screen)
    : m_monitor(screen)
{
    setWindowTitle(QStringLiteral("Pendral"));
    // On a Wayland desktop's X server the clock places itself, past the
    // manager: sway puts every window it manages on the focused monitor
    // and keeps one full-screen window there, so it would cover the main
    // window, not its own monitor.
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (IsOnXWayland())
        flags |= Qt::BypassWindowManagerHint;
    setWindowFlags(flags);
    // The main window keeps the keyboard; these only cover.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_view = std::make_unique<TClockView>(this);
    m_draw = &m_view->Draw();
    m_draw->setCursor(Qt::BlankCursor);
    m_draw->OnMouseMove = [this](int X, int Y) {
        if (OnMouseMove)
            OnMouseMove(m_draw->mapToGlobal(QPoint(X, Y)));
    };
    LoadImageCatalogue(m_view->Images());

    setScreen(screen);
    CoverMonitor();
    connect(screen, &QScreen::geometryChanged, this, &TMonitorClock::CoverMonitor);
}

TMonitorClock::~TMonitorClock() = default;

// The geometry as well as the state: with no window manager to honour the
// full-screen request (none, or bypassed), the window would keep its size.
void TMonitorClock::CoverMonitor()
{
    setGeometry(m_monitor->geometry());
    m_draw->setGeometry(rect());
    // A window past the manager has no state to ask for: weston's manager,
    // asked, fails on it and takes the whole desktop down.
    if (!windowFlags().testFlag(Qt::BypassWindowManagerHint))
        setWindowState(windowState() | Qt::WindowFullScreen);
}

void TMonitorClock::RunFrame(const TimeOfDay& now)
{
    RunClockFrame(now, m_lastSecond, nullptr, m_view->Layer());
}

void TMonitorClock::keyPressEvent(QKeyEvent* event)
{
    if (OnKey)
        OnKey(event);
}
