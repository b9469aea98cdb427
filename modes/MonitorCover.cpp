#include "MonitorCover.h"

#include "FirstExposure.h"
#include "FullScreenDisplay.h"
#include "MonitorClock.h"
#include "WindowSystem.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TMonitorCover::TMonitorCover(QWidget* mainWindow)
    : m_main(mainWindow)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &TMonitorCover::Follow);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TMonitorCover::Follow);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TMonitorCover::Follow);
    if (QWindow* window = m_main->windowHandle())
        connect(window, &QWindow::screenChanged, this, &TMonitorCover::Follow);
    // Frameless on every X server before it is shown, so that weston's X
    // manager keeps it on its own monitor, not on the pointer's.
    if (!m_main->isVisible())
        TakeFrameOffForGood(m_main);
    Follow();
}

TMonitorCover::~TMonitorCover() = default;

// The monitors and the clocks are matched anew after every change, since a
// change of one can move the main window to another.
void TMonitorCover::Follow()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* mainScreen = m_main->screen();
    CoverMainMonitor(mainScreen);
    std::erase_if(m_clocks, [&](const std::unique_ptr<TMonitorClock>& clock) {
        return clock->Monitor() == mainScreen || !screens.contains(clock->Monitor());
    });
    for (QScreen* screen : screens) {
        const bool covered = std::any_of(m_clocks.begin(), m_clocks.end(),
                                         [screen](const auto& clock) { return clock->Monitor() == screen; });
        if (screen != mainScreen && !covered)
            m_clocks.push_back(MakeClock(screen));
    }
}

// The main window, while full screen, stays over the monitor the toolkit
// puts it on: when its monitor goes, that is another, whose clock gives way
// to it; when its monitor changes size, the window changes with it. Left
// where it was, it would cover the old place only, and a monitor that comes
// back there would get a clock under it. A window whose switch to full
// screen failed keeps its own size. A window manager or compositor that
// does full screen keeps the window over its monitor itself; a geometry of
// ours would take the full-screen state off the window, which before its
// first showing then at times went on the screen as an ordinary window.
void TMonitorCover::CoverMainMonitor(QScreen* screen)
{
    if (!screen || !m_main->isFullScreen())
        return;
    connect(screen, &QScreen::geometryChanged, this, &TMonitorCover::Follow, Qt::UniqueConnection);
    if (WindowSystemDoesFullScreen() || m_main->geometry() == screen->geometry())
        return;
    m_main->setGeometry(screen->geometry());
    m_main->setWindowState(m_main->windowState() | Qt::WindowFullScreen);
}

std::unique_ptr<TMonitorClock> TMonitorCover::MakeClock(QScreen* screen)
{
    auto clock = std::make_unique<TMonitorClock>(screen);
    clock->OnKey = [this](QKeyEvent* event) {
        if (OnKey)
            OnKey(event);
    };
    clock->OnMouseMove = [this](QPoint global) {
        if (OnMouseMove)
            OnMouseMove(global);
    };
    // Shown once the main window is on the screen: under sway, a clock
    // that came first left the main window mapped without its full-screen
    // state.
    WhenFirstExposed(m_main, [shown = QPointer<TMonitorClock>(clock.get())] {
        if (shown)
            shown->show();
    });
    return clock;
}

void TMonitorCover::RunFrames(const TimeOfDay& now)
{
    for (const auto& clock : m_clocks)
        clock->RunFrame(now);
}
