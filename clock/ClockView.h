#pragma once

#include <functional>
#include <memory>

class QTimer;
class QWidget;
class TDXDraw;
class TDXImageList;
class TFrameLayer;

// One clock on the screen, put together once: a drawing control, the image
// list bound to it, the frame's layer over both, and the timer that wakes as
// the wall clock's second changes. The main window, each monitor's clock in
// the screen-saver run and the hack each hold one and place its control.
class TClockView {
public:
    // The timer, the control and the list become children of window.
    explicit TClockView(QWidget* window);
    ~TClockView();

    // Single-shot and precise; whoever holds the view connects its timeout.
    QTimer& Timer() const { return *m_timer; }
    TDXDraw& Draw() const { return *m_draw; }
    TDXImageList& Images() const { return *m_images; }
    // What RunClockFrame draws through.
    TFrameLayer& Layer() const;

    // Arms the timer for the next change of the wall clock's second.
    void ArmTimer();

    // Asked after the control's own readiness before each frame: the main
    // window takes its pictures there. Unset, the control alone decides.
    std::function<bool()> ReadyToDraw;
    // The screen saver's clocks orbit: the frame's centre wanders a pixel a
    // minute round the surface's centre (PixelOrbit). Others keep it there.
    bool Orbits = false;

private:
    class GatedLayer;

    QTimer* m_timer;
    TDXDraw* m_draw;
    TDXImageList* m_images;
    std::unique_ptr<GatedLayer> m_layer;
};
