/*
 * Tells moves that still set the pointer's start from later ones, by a deadline the first move
 * starts.
 */
#include "PointerStart.h"

#include "WindowSystem.h"

TPointerStart::TPointerStart()
    : TPointerStart(!IsOnWayland() && !IsOnXWayland(), kLearningMs)
{
}

TPointerStart::TPointerStart(bool answerCounts, int learningMs)
    : m_unknown(!answerCounts)
    , m_learningMs(learningMs)
{
}

std::optional<QPoint> TPointerStart::TakeAsStart(QPoint global)
{
    if (m_unknown) {
        m_unknown = false;
        m_learning.setRemainingTime(m_learningMs);
    } else if (m_learning.hasExpired()) {
        // With 1000 ms, a move 400 ms after the first is returned, one at 1200 not.
        return std::nullopt;
    }
    return global;
}
