#pragma once

#include "ClockFrame.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScreen;
class TClockView;
class TDXDraw;

// A plain clock covering one monitor during the screen-saver run: a drawing
// control with pictures of its own and the same frame as the main window, no
// frame, no menu, no pointer. What the user does over it is handed on, so the
// run ends the same way whichever monitor the user touches.
class TMonitorClock : public QWidget {
    Q_OBJECT
public:
    explicit TMonitorClock(QScreen* screen);
    ~TMonitorClock() override;

    QScreen* Monitor() const { return m_monitor; }
    // The frame for this second; the tick is the main window's, not this.
    void RunFrame(const TimeOfDay& now);

    std::function<void(QKeyEvent* event)> OnKey;
    // The pointer's position in screen coordinates.
    std::function<void(QPoint global)> OnMouseMove;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CoverMonitor();
    void StayOnMonitor();
    void GoPastManager();
    void MapAgainPastManager();

    QScreen* m_monitor;
    std::unique_ptr<TClockView> m_view;
    TDXDraw* m_draw = nullptr;
    int m_lastSecond = NoSecondYet;
    // Once on the screen, where its manager has placed it.
    bool m_mapped = false;
};
