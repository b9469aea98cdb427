#include "Weston.h"

#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

constexpr int kStartMs = 20000;

// Unique within the machine: the socket lies in the test's own runtime
// folder anyway, but the name shows in weston's log and in process lists.
QString SocketName()
{
    static int count = 0;
    return QStringLiteral("pendral-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

// A runtime folder is for its user alone; Wayland's libraries refuse others.
bool MakePrivate(const QTemporaryDir& folder)
{
    return folder.isValid() && QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// "xserver listening on display :3", once XWayland's sockets are set up.
QString XWaylandDisplayIn(const QString& log)
{
    static const QRegularExpression listening(QStringLiteral("xserver listening on display (:[0-9]+)"));
    const QRegularExpressionMatch match = listening.match(log);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

WestonServer::WestonServer(const XvfbServer& xvfb, QSize output)
    : m_xvfb(xvfb)
    , m_output(output)
    , m_socket(SocketName())
{
    if (!xvfb.IsRunning() || !MakePrivate(m_runtime) || !MakePrivate(m_clientRuntime))
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.Display());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_runtime.filePath(QStringLiteral("weston.log")));
    m_process.start(QStringLiteral("weston"),
                    {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--socket=") + m_socket,
                     QStringLiteral("--use-pixman"), QStringLiteral("--xwayland"), QStringLiteral("--no-config"),
                     QStringLiteral("--idle-time=0"),
                     QStringLiteral("--width=%1").arg(output.width()),
                     QStringLiteral("--height=%1").arg(output.height())});
    if (!m_process.waitForStarted())
        return;
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        const QString display = XWaylandDisplayIn(Log());
        if (!display.isEmpty() && QFileInfo::exists(m_runtime.filePath(m_socket))) {
            m_xwaylandDisplay = display;
            break;
        }
        QThread::msleep(50);
    }
}

WestonServer::~WestonServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // weston ends its XWayland and its own helper clients on the way out.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString WestonServer::Log() const
{
    QFile log(m_runtime.filePath(QStringLiteral("weston.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QProcessEnvironment WestonServer::WaylandClient() const
{
    QProcessEnvironment env;
    // A full path: the client's runtime folder is not weston's.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_runtime.filePath(m_socket));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_clientRuntime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return env;
}

QProcessEnvironment WestonServer::XWaylandClient() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), m_xwaylandDisplay);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_clientRuntime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

void WestonServer::PlacePointer(QPoint onOutput) const
{
    const QSize outside = m_xvfb.Size() - QSize(1, 1);
    XdoTool(m_xvfb, {QStringLiteral("mousemove"), QString::number(outside.width()), QString::number(outside.height())});
    MovePointer(onOutput);
}

void WestonServer::MovePointer(QPoint onOutput) const
{
    XdoTool(m_xvfb, {QStringLiteral("mousemove"), QString::number(onOutput.x()), QString::number(onOutput.y())});
}
