#pragma once

#include "ClockFrame.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QScreen;
class QWidget;
class TMonitorClock;

// Every monitor but the main window's gets a clock of its own for the
// screen-saver run, and keeps it while the monitor is there: monitors that
// come are covered, monitors that go take their clock with them, and the
// main window keeps covering the monitor it is on.
class TMonitorCover : public QObject {
    Q_OBJECT
public:
    // mainWindow: the window that covers its own monitor already.
    explicit TMonitorCover(QWidget* mainWindow);
    ~TMonitorCover() override;

    void RunFrames(const TimeOfDay& now);
    const std::vector<std::unique_ptr<TMonitorClock>>& Clocks() const { return m_clocks; }

    // Handed on from every clock of the cover.
    std::function<void(QKeyEvent* event)> OnKey;
    std::function<void(QPoint global)> OnMouseMove;

private:
    void Follow();
    void CoverMainMonitor(QScreen* screen);
    std::unique_ptr<TMonitorClock> MakeClock(QScreen* screen);

    QWidget* m_main;
    std::vector<std::unique_ptr<TMonitorClock>> m_clocks;
};
