#include "PointerStart.h"

#include "WindowSystem.h"

TPointerStart::TPointerStart(QPoint& start)
    : TPointerStart(start, !IsOnWayland() && !IsOnXWayland(), kLearningMs)
{
}

TPointerStart::TPointerStart(QPoint& start, bool answerCounts, int learningMs)
    : m_start(start)
    , m_unknown(!answerCounts)
    , m_learningMs(learningMs)
{
}

bool TPointerStart::TakeAsStart(QPoint global)
{
    if (m_unknown) {
        m_unknown = false;
        m_learning.setRemainingTime(m_learningMs);
    } else if (m_learning.hasExpired()) {
        return false;
    }
    m_start = global;
    return true;
}
