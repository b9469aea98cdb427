#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

class XvfbServer;

// A real window manager on a test's X server, as a desktop runs one. Its
// settings, caches and (for xfwm4) session bus live in a temporary folder of
// its own; it is stopped, with its bus, when the object goes.
class WindowManager {
public:
    // awesome with its own default settings: a top bar and a tag layout.
    enum class Kind { Openbox, Xfwm4, Awesome };

    WindowManager(const XvfbServer& server, Kind kind);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True once the manager has claimed the screen (the root window names
    // its check window, which names itself) and has framed a probe window.
    bool IsManaging() const { return m_managing; }
    static const char* Name(Kind kind);
    // The manager's name in a parameterised test's listing.
    friend void PrintTo(Kind kind, std::ostream* out) { *out << Name(kind); }
    // Ends the manager with SIGKILL, as a crash would: it leaves behind
    // whatever it wrote on the windows it managed.
    void Kill();
    // What the manager, its bus and its probe printed, and the screen's
    // windows when the probe was not framed: for a test that failed.
    QString Log() const;

private:
    bool StartBus();
    bool WaitUntilManaging(int timeoutMs);
    bool FramesAProbe(const QDeadlineTimer& deadline);
    bool FramesProbe(int number, const QDeadlineTimer& deadline);
    QString ManagerState() const;

    const XvfbServer& m_server;
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_bus;
    QProcess m_manager;
    bool m_managing = false;
    QString m_probeTree;
};

// Runs an X client (xprop, xwininfo, wmctrl) against the server; its
// standard output, trimmed, or empty when it failed or timed out.
QString XClientOutput(const XvfbServer& server, const QString& program, const QStringList& args,
                      int timeoutMs = 10000);
