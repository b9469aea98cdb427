#pragma once

#include <QPoint>

#include <optional>

// Where the pointer stood as the run began, in screen coordinates, for the
// screen-saver run's rule of moves. An X server tells it when asked. On a
// Wayland desktop only a move tells it: a compositor answers no question,
// and the first event that brings the pointer over the window may carry a
// stale place (mutter's, (32, 26) with the pointer at (150, 100); XWayland's,
// where the pointer last left one of its own windows). The first move, the
// compositor's own word, is the start.
class TPointerStart {
public:
    // Whether what the toolkit answers when asked means anything here.
    TPointerStart();

    // A move to a screen position. While the start is still unknown the
    // position is the start, returned once, and no move away from it;
    // afterwards nothing is learnt from a move.
    std::optional<QPoint> TakeAsStart(QPoint global);

private:
    bool m_unknown = false;
};
