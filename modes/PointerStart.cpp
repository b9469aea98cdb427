#include "PointerStart.h"

#include "WindowSystem.h"

TPointerStart::TPointerStart()
    : m_unknown(IsOnWayland() || IsOnXWayland())
{
}

std::optional<QPoint> TPointerStart::TakeAsStart(QPoint global)
{
    if (!m_unknown)
        return std::nullopt;
    m_unknown = false;
    return global;
}
