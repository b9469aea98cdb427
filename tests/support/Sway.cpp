/*
 * Builds a throwaway folder tree, writes a sway configuration into it, starts the compositor on
 * the host X server and hands out environments for its clients. The constructor does the whole
 * start, and a failed step leaves the object not running. Sway itself reports its names through a
 * file in the home folder; WaitUntilReady turns them into the socket path and X display that the
 * client environments, Grab and the readiness check depend on. Sway and the tools that connect to
 * it go through AsClient, so they run as the same user, while pointer moves go to the host X
 * server instead.
 */
#include "Sway.h"

#include "EndProcess.h"
#include "WindowPlacement.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One budget for the whole start: both waits in WaitUntilReady draw on the same deadline.
constexpr int kStartMs = 20000;

// Decides both who owns the folders and whether AsClient switches user; the two must agree, or the
// clients could not enter their 0700 folders.
bool RunByRoot() { return ::geteuid() == 0; }

// The folder is the clients' user's alone: Wayland's libraries refuse a
// runtime folder anyone else can enter.
bool MakeOwnFolder(const QString& path)
{
    // The mode is set explicitly because the one mkpath gives depends on the umask.
    if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return false;
    if (!RunByRoot())
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

} // namespace

SwayServer::SwayServer(const XvfbServer& host, int outputs, QSize output)
    : m_host(host)
    , m_outputs(outputs)
    , m_output(output)
{
    if (!host.IsRunning() || !MakeFolders())
        return;
    QFile config(Path("config"));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write("xwayland force\n");
    for (int number = 1; number <= outputs; ++number) {
        // Outputs are numbered from 1 but placed from 0: with a width of 1024, X11-1 stands at 0
        // and X11-2 at 1024.
        config.write(QStringLiteral("output X11-%1 mode %2x%3 position %4 0\n")
                         .arg(number)
                         .arg(output.width())
                         .arg(output.height())
                         .arg((number - 1) * output.width())
                         .toUtf8());
    }
    // Run once the backend and XWayland are up, with the names sway gives
    // its clients; written whole, then renamed, so a half file is never read.
    const QString ready = Path("home/ready");
    config.write(QStringLiteral("exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY\" > %1.part && mv %1.part %1'\n")
                     .arg(ready)
                     .toUtf8());
    // Closing flushes the buffered text, so that sway reads a complete file.
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), host.Display());
    env.insert(QStringLiteral("HOME"), Path("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
    env.insert(QStringLiteral("WLR_X11_OUTPUTS"), QString::number(outputs));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(Path("sway.log"));
    const QStringList command = AsClient(QStringLiteral("sway"), {QStringLiteral("-c"), config.fileName()});
    m_process.start(command.first(), command.mid(1));
    // waitForStarted tells only that the command was launched, which for root is setpriv;
    // WaitUntilReady checks that sway really came up.
    m_running = m_process.waitForStarted() && WaitUntilReady();
}

SwayServer::~SwayServer()
{
    EndProcess(m_process);
}

QString SwayServer::Path(const char* name) const
{
    return m_base.filePath(QString::fromLatin1(name));
}

bool SwayServer::MakeFolders()
{
    // The base is entered by the clients' user too, to reach its own folders.
    return m_base.isValid() && ::chmod(QFile::encodeName(m_base.path()).constData(), 0755) == 0
        && MakeOwnFolder(Path("runtime")) && MakeOwnFolder(Path("client-runtime")) && MakeOwnFolder(Path("home"))
        && MakeOwnFolder(Path("program"));
}

bool SwayServer::WaitUntilReady()
{
    const QDeadlineTimer deadline(kStartMs);
    while (m_xwaylandDisplay.isEmpty()) {
        // A sway that exits early ends the wait at once instead of using up the deadline.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        QFile ready(Path("home/ready"));
        const QStringList names = ready.open(QIODevice::ReadOnly)
                                      ? QString::fromLocal8Bit(ready.readAll()).split(u' ', Qt::SkipEmptyParts)
                                      : QStringList();
        // A file not there yet gives an empty list, so the loop sleeps and tries again. echo's
        // newline stays on the second name, hence the trim.
        if (names.size() == 2) {
            // Kept as an absolute path, which Wayland clients accept in WAYLAND_DISPLAY, so they
            // can reach the socket although their own XDG_RUNTIME_DIR is another folder.
            m_socket = QDir(Path("runtime")).filePath(names[0]);
            m_xwaylandDisplay = names[1].trimmed();
        } else {
            QThread::msleep(50);
        }
    }
    // Ready for X clients once XWayland's manager runs, as on a desktop
    // where XWayland has long been up.
    while (!deadline.hasExpired()) {
        const QStringList check = AsClient(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        if (ToolOutput(XWaylandClient(), check.first(), check.mid(1)).contains(QLatin1String("window id")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString SwayServer::Log() const
{
    QFile log(Path("sway.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QString SwayServer::ClientFolder() const
{
    return Path("program");
}

QProcessEnvironment SwayServer::Client(const QString& displayVariable, const QString& display,
                                       const QString& platform) const
{
    // Starts empty rather than from the system's environment: the result holds just these four
    // variables, and anything else a program needs has to come from the caller.
    QProcessEnvironment env;
    env.insert(displayVariable, display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("client-runtime"));
    env.insert(QStringLiteral("HOME"), Path("home"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return env;
}

QProcessEnvironment SwayServer::XWaylandClient() const
{
    return Client(QStringLiteral("DISPLAY"), m_xwaylandDisplay, QStringLiteral("xcb"));
}

QProcessEnvironment SwayServer::WaylandClient() const
{
    return Client(QStringLiteral("WAYLAND_DISPLAY"), m_socket, QStringLiteral("wayland"));
}

QStringList SwayServer::AsClient(const QString& program, const QStringList& args) const
{
    if (!RunByRoot())
        return QStringList{program} + args;
    // The "--" ends setpriv's own options, so that those in args reach the program. Callers take
    // the first element as the executable and the rest as its arguments.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
        + args;
}

QImage SwayServer::Grab() const
{
    const QString file = QDir(ClientFolder()).filePath(QStringLiteral("screen.png"));
    // Without this, a failed shot would return the picture of an earlier call; with the file gone,
    // the image loads as null and stays null through the conversion.
    QFile::remove(file);
    QProcessEnvironment display;
    display.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    display.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("client-runtime"));
    const QStringList grim = AsClient(QStringLiteral("grim"), {file});
    ToolOutput(display, grim.first(), grim.mid(1), 15000);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void SwayServer::MovePointer(QPoint onOutput) const
{
    if (m_outputs != 1)
        return;
    // The output's window is the host's one window of the output's size:
    // "0x200004 (has no name): ()  1024x768+0+0  +0+0", the last pair its
    // place on the host's screen.
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), m_host.Display());
    const QString tree = ToolOutput(display, QStringLiteral("xwininfo"), {"-root", "-children"});
    // Captures the size and the last pair, skipping the pair in between. A negative place is
    // printed as "+-5", so the sign is captured after the plus.
    const QRegularExpression window(QStringLiteral("(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    for (auto match = window.globalMatch(tree); match.hasNext();) {
        const auto found = match.next();
        if (QSize(found.captured(1).toInt(), found.captured(2).toInt()) != m_output)
            continue;
        // A window at +100+50 and a point of (10, 20) give (110, 70) on the host's screen. The
        // first window of the right size is used; if none matches, the pointer stays where it is.
        const QPoint at = QPoint(found.captured(3).toInt(), found.captured(4).toInt()) + onOutput;
        XdoTool(m_host, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        return;
    }
}
