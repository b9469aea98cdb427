/*
 * Runs mutter under dbus-run-session, headless or nested in an X server, and hands its X11 clients
 * their cookie. Both constructors only prepare the environment and the backend arguments;
 * StartMutter adds the private home folders and lets the base class start the command and wait.
 * The process started is the bus wrapper, so stopping has to look up its child.
 */
#include "Mutter.h"

#include "Xvfb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// dbus-run-session starts mutter as its child and waits for it.
qint64 FirstChild(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return pid;
    // An empty list splits into one empty string, which converts to 0, so pid itself is returned.
    const qint64 child = children.readAll().trimmed().split(' ').first().toLongLong();
    return child > 0 ? child : pid;
}

} // namespace

MutterServer::MutterServer(QSize monitor)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    StartMutter({QStringLiteral("--headless"), QStringLiteral("--virtual-monitor"),
           QStringLiteral("%1x%2").arg(monitor.width()).arg(monitor.height())},
          env);
}

MutterServer::MutterServer(const XvfbServer& host, QSize monitor)
{
    // With no host to nest in, nothing is started and IsRunning() stays false.
    if (!host.IsRunning())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), host.Display());
    env.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"),
               QStringLiteral("%1x%2").arg(monitor.width()).arg(monitor.height()));
    StartMutter({QStringLiteral("--nested")}, env);
}

void MutterServer::StartMutter(const QStringList& backend, QProcessEnvironment env)
{
    if (!m_home.isValid())
        return;
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    // "Using public X11 display :10, (using :11 for managed services)"
    Compositor::Start(QStringLiteral("dbus-run-session"),
                      QStringList{QStringLiteral("--"), QStringLiteral("mutter")} + backend
                          + QStringList{QStringLiteral("--wayland"), QStringLiteral("--wayland-display=") + Socket()},
                      env, QRegularExpression(QStringLiteral("Using public X11 display (:[0-9]+)")));
}

MutterServer::~MutterServer()
{
    // Members and the base go after this body, so mutter is stopped while m_home and the runtime
    // folders still exist.
    Stop(FirstChild(Process().processId()));
}

QProcessEnvironment MutterServer::XWaylandClient() const
{
    QProcessEnvironment env = Compositor::XWaylandClient();
    // The cookie's name begins with a dot: without QDir::Hidden the list would be empty.
    const QStringList cookies =
        QDir(Runtime().path()).entryList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Files | QDir::Hidden);
    if (!cookies.isEmpty())
        env.insert(QStringLiteral("XAUTHORITY"), QDir(Runtime().path()).filePath(cookies.first()));
    return env;
}
