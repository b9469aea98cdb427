#include "PointerStart.h"

#include "WindowSystem.h"

TPointerStart::TPointerStart(QPoint& start)
    : m_start(start)
    , m_unknown(IsOnWayland() || IsOnXWayland())
{
}

bool TPointerStart::TakeAsStart(QPoint global)
{
    if (!m_unknown)
        return false;
    m_start = global;
    m_unknown = false;
    return true;
}
