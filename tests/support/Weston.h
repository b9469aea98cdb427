#pragma once

#include "Compositor.h"

#include <QPoint>
#include <QSize>

class XvfbServer;

// weston for one test, drawn with its X11 backend into a window of the
// test's Xvfb: the one backend whose clients get a pointer, since xdotool's
// moves in the Xvfb reach them as pointer motion. It runs an XWayland
// beside it for X11 programs.
class WestonServer : public Compositor {
public:
    // output: the size of weston's output, placed at the Xvfb's corner;
    // the Xvfb must be larger, so the pointer can leave the output. Further
    // outputs stand to its right, each in a window of its own that starts
    // over the first one.
    explicit WestonServer(const XvfbServer& xvfb, QSize output = {1024, 600}, int outputs = 1);
    ~WestonServer() override;

    QSize OutputSize() const { return m_output; }

    // Puts weston's pointer at a place on its output. Its X11 backend moves
    // the pointer by the X pointer's steps, from where the X pointer last
    // came into its window: the pointer leaves the window and comes back
    // in at the place, so that weston's pointer is where the X pointer is.
    void PlacePointer(QPoint onOutput) const;
    // Moves weston's pointer as a user would, from where it is.
    void MovePointer(QPoint onOutput) const;

private:
    const XvfbServer& m_xvfb;
    QSize m_output;
};
