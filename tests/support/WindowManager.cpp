#include "WindowManager.h"

#include "EndProcess.h"
#include "WindowPlacement.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {

// A session bus that lets every client talk and starts no service: xfwm4
// needs one to ask for its settings, and takes its defaults when nothing
// answers, so no settings daemon is left behind when the bus goes.
QByteArray BusConfig(const QString& socket)
{
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(socket)
        .toUtf8();
}

// The window the root's _NET_SUPPORTING_WM_CHECK (or the given window's)
// names, as xprop prints it ("... window id # 0x200122"); empty without one.
QString CheckWindow(const XvfbServer& server, const QString& on)
{
    const QStringList where = on.isEmpty() ? QStringList{"-root"} : QStringList{"-id", on};
    const QString answer = XClientOutput(server, "xprop", where + QStringList{"_NET_SUPPORTING_WM_CHECK"});
    return answer.contains("window id #") ? answer.section('#', -1).trimmed() : QString();
}

} // namespace

const char* WindowManager::Name(Kind kind)
{
    switch (kind) {
    case Kind::Openbox:
        return "openbox";
    case Kind::Xfwm4:
        return "xfwm4";
    case Kind::Awesome:
        return "awesome";
    }
    return "";
}

WindowManager::WindowManager(const XvfbServer& server, Kind kind)
    : m_server(server)
{
    if (!m_home.isValid() || !server.IsRunning())
        return;
    const QDir home(m_home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", server.Display());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.insert(name, m_home.path());
    home.mkpath("runtime");
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    // No accessibility bus: it would be started for the manager and outlive it.
    env.insert("NO_AT_BRIDGE", "1");

    QStringList args;
    if (kind == Kind::Xfwm4) {
        if (!StartBus())
            return;
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("bus"));
        // No compositing: an Xvfb has no GL, and the tests read window
        // geometry, not blended pixels.
        args = {"--compositor=off", "--sm-client-disable"};
    }
    m_manager.setProcessEnvironment(env);
    m_manager.setWorkingDirectory(m_home.path());
    m_manager.setStandardOutputFile(home.filePath("manager.log"), QIODevice::Append);
    m_manager.setStandardErrorFile(home.filePath("manager.log"), QIODevice::Append);
    // openbox, started on a server that has only just opened while the
    // machine is busy, now and then claims the screen and then frames no
    // window, however long it is given; started again on the same server,
    // it does.
    for (int attempt = 0; attempt < 3 && !m_managing; ++attempt) {
        m_manager.start(Name(kind), args);
        if (m_manager.waitForStarted(10000))
            m_managing = WaitUntilManaging(attempt < 2 ? 6000 : 15000);
        if (!m_managing)
            EndProcess(m_manager);
    }
}

WindowManager::~WindowManager()
{
    EndProcess(m_manager);
    if (m_bus)
        EndProcess(*m_bus);
}

void WindowManager::Kill()
{
    m_manager.kill();
    m_manager.waitForFinished(10000);
    m_managing = false;
}

QString WindowManager::Log() const
{
    QString log;
    for (const char* name : {"bus.log", "manager.log", "probe.log"}) {
        QFile file(QDir(m_home.path()).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            log += QString::fromLocal8Bit(file.readAll());
    }
    return log + m_probeTree;
}

bool WindowManager::StartBus()
{
    const QDir home(m_home.path());
    QFile config(home.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig(home.filePath("bus"))) < 0)
        return false;
    config.close();
    m_bus = std::make_unique<QProcess>();
    m_bus->setStandardOutputFile(QProcess::nullDevice());
    m_bus->setStandardErrorFile(home.filePath("bus.log"));
    m_bus->start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--nopidfile"});
    if (!m_bus->waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(home.filePath("bus"))) {
        if (deadline.hasExpired() || m_bus->state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The manager names its check window early in its start, before it handles
// the windows it is given: only a window it has framed shows that it does.
bool WindowManager::WaitUntilManaging(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool claimed = false;
    while (!claimed && !deadline.hasExpired() && m_manager.state() == QProcess::Running) {
        const QString check = CheckWindow(m_server, {});
        claimed = !check.isEmpty() && CheckWindow(m_server, check) == check;
        if (!claimed)
            QThread::msleep(100);
    }
    return claimed && FramesAProbe(deadline);
}

// A probe window, made anew every 3 s until the manager frames one or the
// time is up: openbox on a busy machine now and then left a probe unframed
// for the whole wait, and a new window is a new request to manage it.
bool WindowManager::FramesAProbe(const QDeadlineTimer& deadline)
{
    bool framed = false;
    for (int probe = 1; !framed && !deadline.hasExpired() && m_manager.state() == QProcess::Running; ++probe)
        framed = FramesProbe(probe, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 3000)));
    if (!framed) {
        m_probeTree = XClientOutput(m_server, "xwininfo", {"-root", "-tree"}) + ManagerState();
    }
    return framed;
}

bool WindowManager::FramesProbe(int number, const QDeadlineTimer& deadline)
{
    const QString name = QStringLiteral("pendral-manager-probe-%1").arg(number);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_server.Display());
    probe.setProcessEnvironment(env);
    probe.setStandardOutputFile(QDir(m_home.path()).filePath("probe.log"), QIODevice::Append);
    probe.setStandardErrorFile(QDir(m_home.path()).filePath("probe.log"), QIODevice::Append);
    probe.start("xlogo", {"-name", name, "-geometry", "40x40"});
    bool framed = false;
    while (!framed && probe.waitForStarted(10000) && !deadline.hasExpired()) {
        const QString id = XClientOutput(m_server, "xdotool", {"search", "--classname", name}).section(u'\n', 0, 0);
        framed = !id.isEmpty() && XClientOutput(m_server, "xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).contains(u'=');
        if (!framed)
            QThread::msleep(100);
    }
    EndProcess(probe);
    return framed;
}

// Where the manager waits, for a log of a manager that framed nothing.
QString WindowManager::ManagerState() const
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(m_manager.processId()));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_manager.processId()));
    if (!wchan.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("\nthe manager waits in %1: %2\n")
        .arg(QString::fromLatin1(wchan.readAll()), QString::fromLatin1(stat.readAll().trimmed()));
}

QString XClientOutput(const XvfbServer& server, const QString& program, const QStringList& args, int timeoutMs)
{
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), server.Display());
    return ToolOutput(display, program, args, timeoutMs);
}
