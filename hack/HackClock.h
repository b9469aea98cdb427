#pragma once

#include "ClockFrame.h"

#include <QWidget>

#include <functional>
#include <memory>

class TClockView;
class TDXDraw;
class TDXSound;
class TDXWaveList;
class THostWindow;

// The clock as a screen-saver host's hack: the drawing control and the frame
// of the main window, put inside the host's window and kept at its size. It
// takes no input and no focus (the host watches the keyboard and the
// pointer), makes no window of its own for the desktop, and ends the event
// loop when it is closed or when the host's window goes.
class THackClock : public QWidget {
    Q_OBJECT
public:
    // tick: whether each new second plays the tick; the sound device is
    // opened only then.
    THackClock(THostWindow& host, bool tick);
    ~THackClock() override;

    // Where the frame reads the time of day.
    std::function<TimeOfDay()> Clock;

    // Shows the clock inside the host's window and starts the seconds.
    void Start();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunFrame();
    void FollowHost(QSize size);

    THostWindow& m_host;
    bool m_tick;
    std::unique_ptr<TClockView> m_view;
    TDXDraw* m_draw = nullptr;
    TDXSound* m_sound = nullptr;
    TDXWaveList* m_waves = nullptr;
    int m_lastSecond = NoSecondYet;
};
