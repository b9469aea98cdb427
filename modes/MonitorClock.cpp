#include "MonitorClock.h"

#include "ClockView.h"
#include "DXDraw.h"
#include "FirstExposure.h"
#include "ImageCatalogue.h"
#include "WindowSystem.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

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
    m_view->Orbits = true;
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
    WhenFirstExposed(this, [this] {
        m_mapped = true;
        StayOnMonitor();
        MapAgainPastManager();
    });
}

// weston's X server maps a window past the manager and tells it exposed,
// yet at times weston never shows it (seen at the first output's corner
// once weston's desktop had settled); a second map, shortly after, it
// shows. Nothing tells which first map was lost, so every such clock is
// mapped once more.
void TMonitorClock::MapAgainPastManager()
{
    if (!IsOnXWayland() || !windowFlags().testFlag(Qt::BypassWindowManagerHint))
        return;
    QTimer::singleShot(300, this, [this] {
        hide();
        show();
    });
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

// awesome puts every window it manages on the monitor the pointer is on,
// whatever place the window asks for, and full screen there. A clock its
// manager put on another monitor than its own is made again past the
// manager, where it stands where it asks to.
void TMonitorClock::StayOnMonitor()
{
    if (!m_mapped || IsOnWayland() || windowFlags().testFlag(Qt::BypassWindowManagerHint)
        || m_monitor->geometry().contains(geometry().center()))
        return;
    // Not inside the toolkit's handling of the manager's move.
    QMetaObject::invokeMethod(this, &TMonitorClock::GoPastManager, Qt::QueuedConnection);
}

void TMonitorClock::GoPastManager()
{
    if (windowFlags().testFlag(Qt::BypassWindowManagerHint))
        return;
    // A new native window: the manager, told that this one is withdrawn,
    // may answer after it is shown again and take it off the screen.
    hide();
    destroy();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setWindowFlags(windowFlags() | Qt::BypassWindowManagerHint);
    CoverMonitor();
    show();
}

void TMonitorClock::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    StayOnMonitor();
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
