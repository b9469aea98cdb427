#pragma once

#include <QDeadlineTimer>
#include <QPoint>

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

    // start: what the toolkit answered when asked; corrected here from the
    // first moves where that answer means nothing.
    explicit TPointerStart(QPoint& start);
    TPointerStart(QPoint& start, bool answerCounts, int learningMs);

    // A move to a screen position. True when it tells the start: the
    // position is then the start, and no move away from it.
    bool TakeAsStart(QPoint global);

private:
    QPoint& m_start;
    bool m_unknown = false;
    int m_learningMs = kLearningMs;
    // Expired until the first move; then running for the learning time.
    QDeadlineTimer m_learning;
};
