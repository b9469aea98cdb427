#include "Compositor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

constexpr int kStartMs = 20000;

// Unique within the machine: the socket lies in the test's own runtime
// folder anyway, but the name shows in logs and process lists.
QString SocketName()
{
    static int count = 0;
    return QStringLiteral("pendral-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

bool MakePrivate(const QTemporaryDir& folder)
{
    return folder.isValid()
        && QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Whether XWayland's window manager has named itself on the root window. The
// compositor starts XWayland at its first X client and its window manager a
// moment later; a client that looks for a manager before then takes the
// desktop for a bare X server.
bool XWaylandManagerRuns(const QProcessEnvironment& client)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(client);
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(5000)) {
        xprop.kill();
        xprop.waitForFinished();
        return false;
    }
    return xprop.readAllStandardOutput().contains("window id");
}

} // namespace

Compositor::Compositor()
    : m_socket(SocketName())
{
}

Compositor::~Compositor() = default;

void Compositor::Start(const QString& program, const QStringList& args, QProcessEnvironment env,
                       const QRegularExpression& displayLine)
{
    if (!MakePrivate(m_runtime) || !MakePrivate(m_clientRuntime))
        return;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_runtime.filePath(QStringLiteral("compositor.log")));
    m_process.start(program, args);
    if (!m_process.waitForStarted())
        return;
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        const QRegularExpressionMatch named = displayLine.match(Log());
        if (named.hasMatch() && QFileInfo::exists(m_runtime.filePath(m_socket))) {
            m_xwaylandDisplay = named.captured(1);
            // Ready for X clients once XWayland's manager runs, as on a
            // desktop where XWayland has long been up; a compositor whose
            // manager never names itself is used all the same.
            while (!deadline.hasExpired() && !XWaylandManagerRuns(XWaylandClient()))
                QThread::msleep(50);
            return;
        }
        QThread::msleep(50);
    }
}

void Compositor::Stop(qint64 pid)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The compositor ends its XWayland and its own helper clients on the way out.
    ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void Compositor::FailToStart(const QString& why)
{
    m_xwaylandDisplay.clear();
    m_failure = why;
}

QString Compositor::Log() const
{
    QFile log(m_runtime.filePath(QStringLiteral("compositor.log")));
    const QString written = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    return m_failure.isEmpty() ? written : written + m_failure + u'\n';
}

QProcessEnvironment Compositor::WaylandClient() const
{
    QProcessEnvironment env;
    // A full path: the client's runtime folder is not the compositor's.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_runtime.filePath(m_socket));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_clientRuntime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return env;
}

QProcessEnvironment Compositor::XWaylandClient() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), m_xwaylandDisplay);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_clientRuntime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}
