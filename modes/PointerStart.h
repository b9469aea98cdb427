#pragma once

#include <QDeadlineTimer>
#include <QPoint>

#include <optional>

// Where the pointer stood as the run began, in screen coordinates, for the
// screen-saver run's rule of moves. An X server tells it when asked. On a
// Wayland desktop only a move tells it: a compositor answers no question,
// and the first event that brings the pointer over the window may carry a
// stale place (mutter's, (32, 26) with the pointer at (150, 100); XWayland's,
// where the pointer last left one of its own windows). The first move, the
// compositor's own word, is the start, and so is each move for a moment
// after it: a still pointer over a window the compositor has yet to place
// gets a move from where the window stood, then one from where it stands
// (weston's XWayland with two outputs: (80, 120), then (200, 150)).
class TPointerStart {
public:
    // How long after the first move a move still tells the start.
    static constexpr int kLearningMs = 1000;

    // Whether what the toolkit answers when asked means anything here.
    TPointerStart();
    TPointerStart(bool answerCounts, int learningMs);

    // A move to a screen position. While the start is being learnt the
    // position is the start, returned, and no move away from it; afterwards
    // nothing is learnt from a move.
    std::optional<QPoint> TakeAsStart(QPoint global);

private:
    bool m_unknown = false;
    int m_learningMs = kLearningMs;
    // Expired until the first move; then running for the learning time.
    QDeadlineTimer m_learning;
};
