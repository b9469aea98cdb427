#pragma once

#include <QObject>
#include <QPoint>

// Where the pointer stood as the run began, in screen coordinates, for the
// screen-saver run's rule of moves. An X server tells it when asked. A
// Wayland compositor tells it only with the first pointer event, the one
// that brings the pointer over the window. XWayland, asked, answers with
// where the pointer last was over one of its own windows, and its first
// event over the new window still carries that place: only the move that
// follows, once the compositor hands it the pointer, tells where it is.
class TPointerStart : public QObject {
    Q_OBJECT
public:
    // start: what the toolkit answered when asked; corrected here from the
    // first telling event where that answer means nothing.
    explicit TPointerStart(QPoint& start);
    ~TPointerStart() override;

    // A move to a screen position. True when the start was still unknown:
    // the position is then the start, and no move away from it.
    bool TakeAsStart(QPoint global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Learn(QPoint global);

    QPoint& m_start;
    bool m_unknown = false;
};
