#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "FakeTime.h"

class XvfbServer;

// The program file as built. End-to-end tests run a copy of it in a folder
// of their own, because the program keeps its settings beside itself.
QString BuiltPendralPath();
QString CopyPendralInto(const QString& folder);

struct PendralLaunch {
    QStringList args;
    QString fakeTime;                 // "2026-12-16 10:08:37": the clock starts there and runs on
    QProcessEnvironment extraEnv;     // added to the test's own environment
};

// OpenAL Soft's null device, which always opens: for a run whose tick
// nobody listens to.
QProcessEnvironment SilentSound();

// What stops the program's wall clock at time ("2026-12-16 10:08:00"):
// libfaketime preloaded, with the timers left on the real monotonic clock so
// that they still fire. Empty when libfaketime is not installed.
QProcessEnvironment FrozenClockAt(const QString& time);

// Waits for a visible window named "Pendral" other than except (an error box
// beside the main window, or one left after it); empty on timeout.
QString WaitForOtherWindow(const XvfbServer& server, const QString& except, int timeoutMs = 15000);

// The real program on a test's X server (or with no display at all when
// server is null: for the starts that end before any window).
class PendralProcess {
public:
    PendralProcess(const QString& program, const XvfbServer* server, const PendralLaunch& launch);
    ~PendralProcess();

    // Window id of the main window once it is mapped; empty on timeout.
    QString WaitForWindow(int timeoutMs = 15000);
    // Ends the run as a desktop session would and returns the exit code, or
    // -1 when it had to be killed.
    int Terminate(int timeoutMs = 10000);
    int WaitForExit(int timeoutMs = 10000);
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    const XvfbServer* m_server;
};
