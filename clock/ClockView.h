#pragma once

#include <functional>
#include <memory>

class QTimer;
class QWidget;
class TDXDraw;
class TDXImageList;
class TFrameLayer;

// One clock on the screen, put together once: a drawing control, the image
// list bound to it and the frame's layer over both. The main window, each
// monitor's clock in the screen-saver run and the hack each hold one and
// place its control. A clock that times its own frames asks for the timer
// that wakes as the wall clock's second changes; a monitor's clock draws
// when the main window does and never makes one.
class TClockView {
public:
    // The control, the list and the timer, once asked for, become children
    // of window.
    explicit TClockView(QWidget* window);
    ~TClockView();

    // Single-shot and precise, made at the first call; whoever holds the
    // view connects its timeout.
    QTimer& Timer();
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

    QWidget* m_window;
    QTimer* m_timer = nullptr;
    TDXDraw* m_draw;
    TDXImageList* m_images;
    std::unique_ptr<GatedLayer> m_layer;
};
