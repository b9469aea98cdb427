#pragma once

#include <QPoint>

// Where the pointer stood as the run began, in screen coordinates, for the
// screen-saver run's rule of moves. An X server tells it when asked. On a
// Wayland desktop only a move tells it: a compositor answers no question,
// and the first event that brings the pointer over the window may carry a
// stale place (mutter's, (32, 26) with the pointer at (150, 100); XWayland's,
// where the pointer last left one of its own windows). The first move, the
// compositor's own word, is the start.
class TPointerStart {
public:
    // start: what the toolkit answered when asked; corrected here from the
    // first move where that answer means nothing.
    explicit TPointerStart(QPoint& start);

    // A move to a screen position. True when the start was still unknown:
    // the position is then the start, and no move away from it.
    bool TakeAsStart(QPoint global);

private:
    QPoint& m_start;
    bool m_unknown = false;
};
