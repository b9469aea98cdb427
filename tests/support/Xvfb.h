#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

// A private X server for one test: started on a free display number that the
// server picks itself, stopped when the object goes.
class XvfbServer {
public:
    // screens: how many X screens of that size; the first is the default.
    explicit XvfbServer(QSize size = {1280, 1024}, int depth = 24, int screens = 1);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    // Ends the server at once, under whatever clients it still has: what a
    // crash or the end of a session does to them.
    void Stop();
    QString Display() const { return m_display; }   // ":N"
    QSize Size() const { return m_size; }

private:
    pid_t m_pid = -1;
    QString m_display;
    QSize m_size;
};

// Runs xdotool against the server; returns its standard output, trimmed.
QString XdoTool(const XvfbServer& server, const QStringList& args, int timeoutMs = 10000);
