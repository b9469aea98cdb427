#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class XvfbServer;

// sway for one test, drawn with wlroots' X11 backend into windows of the
// test's Xvfb, one per output, with its XWayland started at once. Its
// outputs stand side by side from the layout's corner. sway refuses to run
// as root: run by root, it and every client of it run as nobody, in folders
// of nobody's own. Stopped, with its XWayland, when the object goes.
class SwayServer {
public:
    SwayServer(const XvfbServer& host, int outputs, QSize output);
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    // True once the socket is there and XWayland's manager has named itself.
    bool IsRunning() const { return m_running; }
    QString Log() const;
    QSize OutputSize() const { return m_output; }

    // A folder the clients' user may write, for the program under test.
    QString ClientFolder() const;
    // What an X11 client of the XWayland needs.
    QProcessEnvironment XWaylandClient() const;
    // What a native Wayland client needs.
    QProcessEnvironment WaylandClient() const;
    // The command that runs program with args as the clients' user.
    QStringList AsClient(const QString& program, const QStringList& args) const;
    // The whole layout as sway draws it (grim); null when the shot failed.
    QImage Grab() const;
    // Moves the test's Xvfb pointer to a place of sway's one output, in
    // the output's window. With several outputs the windows all stand at
    // the Xvfb's corner, over each other, and the pointer lands on any.
    void MovePointer(QPoint onOutput) const;

private:
    bool MakeFolders();
    bool WaitUntilReady();
    QString Path(const char* name) const;
    // A client's variables: its display, its own folders, the toolkit's platform.
    QProcessEnvironment Client(const QString& displayVariable, const QString& display, const QString& platform) const;

    const XvfbServer& m_host;
    int m_outputs;
    QTemporaryDir m_base;
    QSize m_output;
    QProcess m_process;
    QString m_socket;
    QString m_xwaylandDisplay;
    bool m_running = false;
};
