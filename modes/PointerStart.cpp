#include "PointerStart.h"

#include "WindowSystem.h"

#include <QCoreApplication>
#include <QEnterEvent>

TPointerStart::TPointerStart(QPoint& start)
    : m_start(start)
    , m_unknown(IsOnWayland() || IsOnXWayland())
{
    // Only a compositor's own entering event tells the place: XWayland's
    // is the stale one.
    if (m_unknown && IsOnWayland())
        QCoreApplication::instance()->installEventFilter(this);
}

TPointerStart::~TPointerStart()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TPointerStart::TakeAsStart(QPoint global)
{
    if (!m_unknown)
        return false;
    Learn(global);
    return true;
}

void TPointerStart::Learn(QPoint global)
{
    m_start = global;
    m_unknown = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

// The window's own entering event, as the window system sent it; the
// widgets' ones that follow repeat it.
bool TPointerStart::eventFilter(QObject* watched, QEvent* event)
{
    if (m_unknown && event->type() == QEvent::Enter && watched->isWindowType())
        Learn(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
    return false;
}
