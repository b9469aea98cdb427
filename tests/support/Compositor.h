#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QRegularExpression;

// What every Wayland compositor a test starts has: a runtime folder of its
// own and another for its clients (Wayland's libraries want each private),
// a socket named for the test, a log, and an XWayland whose X11 display the
// log names. Stopped when the object goes.
class Compositor {
public:
    virtual ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // True once the socket is there and the log has named the X11 display.
    bool IsRunning() const { return !m_xwaylandDisplay.isEmpty(); }
    // ":N", started by the compositor for the first X11 client. The log names
    // it once the compositor holds its lock file and its abstract socket,
    // which no other server can bind: the display is this compositor's.
    QString XWaylandDisplay() const { return m_xwaylandDisplay; }
    QString Log() const;

    // What a native Wayland client needs: the socket, the platform, and a
    // runtime folder of its own.
    QProcessEnvironment WaylandClient() const;
    // What an X11 client of the XWayland needs.
    virtual QProcessEnvironment XWaylandClient() const;

protected:
    Compositor();
    // Runs program with the test's environment plus env, its runtime folder
    // as XDG_RUNTIME_DIR, and waits until the socket is there and the log
    // names the display (the first capture of displayLine).
    void Start(const QString& program, const QStringList& args, QProcessEnvironment env,
               const QRegularExpression& displayLine);
    QString Socket() const { return m_socket; }
    const QTemporaryDir& Runtime() const { return m_runtime; }
    QProcess& Process() { return m_process; }
    // The compositor started but is no use to a test: it counts as not
    // running, and its log ends with why.
    void FailToStart(const QString& why);
    // Ends the process the signal goes to (the compositor itself, or the
    // process that started it) and waits for the one started here.
    void Stop(qint64 pid);

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_clientRuntime;
    QString m_socket;
    QProcess m_process;
    QString m_xwaylandDisplay;
    QString m_failure;
};
