/*
 * Brings up a session bus, PipeWire, WirePlumber and the PulseAudio service in that order, waiting
 * for the bus's and PipeWire's sockets before starting what connects to them. The base class keeps
 * the processes and does the final wait.
 */
#include "PipeWireServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

PipeWireServer::PipeWireServer()
{
    // The base constructor may already have failed for want of a folder.
    if (IsRunning())
        Start();
}

void PipeWireServer::Start()
{
    const QString bus = Folder() + QStringLiteral("/bus");
    StartProcess(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--address=unix:path=") + bus});
    if (!WaitForFile(bus))
        return Fail(QStringLiteral("the session bus did not start"));
    StartProcess(QStringLiteral("pipewire"), {});
    if (!WaitForFile(Folder() + QStringLiteral("/pipewire-0")))
        return Fail(QStringLiteral("pipewire did not make its socket"));
    StartProcess(QStringLiteral("wireplumber"), {});
    StartProcess(QStringLiteral("pipewire-pulse"), {});
    WaitUntilReady(true);
}

QString PipeWireServer::Socket() const
{
    return Folder() + QStringLiteral("/pulse/native");
}

bool PipeWireServer::WaitForFile(const QString& path)
{
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path)) {
        // A failure already recorded ends the wait before its ten seconds are up.
        if (deadline.hasExpired() || !IsRunning())
            return false;
        QThread::msleep(20);
    }
    return true;
}
