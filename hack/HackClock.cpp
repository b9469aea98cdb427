#include "HackClock.h"

#include "ClockView.h"
#include "DXDraw.h"
#include "DXSound.h"
#include "DXWaveList.h"
#include "HostWindow.h"
#include "ImageCatalogue.h"
#include "PlayTick.h"
#include "TickWave.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Errors of the toolkit-driven steps (the control's start, the surface
// remade after a resize) cannot go to an error box: nobody may see one over
// a locked screen. They go to the host's log, and the clock goes on.
void ReportToLog(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pendral: %s\n", error.what());
    }
}

} // namespace

THackClock::THackClock(THostWindow& host, bool tick)
    : Clock(LocalTimeOfDay)
    , m_host(host)
    , m_tick(tick)
{
    // No frame, never the keyboard, and the pointer passes through to the
    // host's window beneath; the window manager leaves it alone, which
    // matters only on the root window, where a managed window would be
    // framed and raised.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint
                   | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Pendral"));

    m_view = std::make_unique<TClockView>(this);
    // A screen saver's picture wanders, so that it wears nothing into the
    // screen.
    m_view->Orbits = true;
    connect(&m_view->Timer(), &QTimer::timeout, this, [this] { RunFrame(); });
    m_draw = &m_view->Draw();
    m_draw->Guard = ReportToLog;
    LoadImageCatalogue(m_view->Images());

    if (m_tick) {
        m_sound = new TDXSound(this);
        m_waves = new TDXWaveList(this);
        m_waves->SetDXSound(m_sound);
        LoadTickWave(*m_waves);
        m_sound->Loaded();
    }
    connect(&m_host, &THostWindow::Resized, this, &THackClock::FollowHost);
    connect(&m_host, &THostWindow::Destroyed, this, &QWidget::close);
}

THackClock::~THackClock() = default;

void THackClock::Start()
{
    // Made as a window of the toolkit first, then moved into the host's
    // window before it is ever mapped.
    winId();
    windowHandle()->setParent(QWindow::fromWinId(m_host.Id()));
    FollowHost(m_host.Size());
    show();
    // On the root window the clock stands where the desktop's background
    // is: below every other window.
    if (m_host.IsRoot())
        windowHandle()->lower();
    m_view->ArmTimer();
}

void THackClock::FollowHost(QSize size)
{
    setGeometry(0, 0, size.width(), size.height());
}

void THackClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_draw->setGeometry(rect());
}

void THackClock::RunFrame()
{
    m_view->ArmTimer();
    const auto tick = [this] {
        if (m_waves)
            PlayTick(true, *m_waves);
    };
    ReportToLog([&] { RunClockFrame(Clock(), m_lastSecond, tick, m_view->Layer()); });
}

void THackClock::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::quit();
}
