#pragma once

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

class XvfbServer;

// A weston compositor for one test, drawn with its X11 backend into a
// window of the test's Xvfb: the one backend whose clients get a pointer,
// since xdotool's moves in the Xvfb reach them as pointer motion. It runs
// an XWayland beside it for X11 programs. Its socket and its runtime folder
// are the test's own, and it is stopped when the object goes.
class WestonServer {
public:
    // output: the size of weston's one output, placed at the Xvfb's corner;
    // the Xvfb must be larger, so the pointer can leave the output.
    WestonServer(const XvfbServer& xvfb, QSize output = {1024, 600});
    ~WestonServer();
    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    // True once the socket is there and weston has named its XWayland's display.
    bool IsRunning() const { return !m_xwaylandDisplay.isEmpty(); }
    QSize OutputSize() const { return m_output; }
    // ":N", started by weston at the first X11 client.
    QString XWaylandDisplay() const { return m_xwaylandDisplay; }

    // What a native Wayland client needs: the socket, the platform, and a
    // runtime folder of its own.
    QProcessEnvironment WaylandClient() const;
    // What an X11 client of the XWayland needs.
    QProcessEnvironment XWaylandClient() const;

    // Puts weston's pointer at a place on its output. Its X11 backend moves
    // the pointer by the X pointer's steps, from where the X pointer last
    // came into its window: the pointer leaves the window and comes back
    // in at the place, so that weston's pointer is where the X pointer is.
    void PlacePointer(QPoint onOutput) const;
    // Moves weston's pointer as a user would, from where it is.
    void MovePointer(QPoint onOutput) const;

    QString Log() const;

private:
    const XvfbServer& m_xvfb;
    QSize m_output;
    QTemporaryDir m_runtime;
    QTemporaryDir m_clientRuntime;
    QString m_socket;
    QProcess m_process;
    QString m_xwaylandDisplay;
};
