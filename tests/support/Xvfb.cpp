/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * blocks until the number arrives; if the pipe, the fork or the read fails, m_display stays empty
 * and IsRunning() is false. XdoTool then passes that display to its own child process.
 */
#include "Xvfb.h"

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the display number that Xvfb writes to -displayfd once it accepts
// connections; empty on failure or after the timeout.
QString ReadDisplayNumber(int fd, int timeoutMs)
{
    QByteArray text;
    pollfd pfd{fd, POLLIN, 0};
    // The timeout applies to each wait, not to the whole loop. A read of 0 means that every write
    // end is closed, as when the server exits early.
    while (!text.contains('\n') && poll(&pfd, 1, timeoutMs) > 0) {
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    // Only a newline proves the number complete: "1" may be the start of "12".
    return text.contains('\n') ? QString::fromLatin1(text.trimmed()) : QString();
}

} // namespace

XvfbServer::XvfbServer(QSize size, int depth, int screens)
    : m_size(size)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    // The default size and depth give "1280x1024x24".
    const QByteArray screen = QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth).toLatin1();
    const QByteArray fdText = QByteArray::number(pipeFds[1]);
    QList<QByteArray> args{"Xvfb", "-displayfd", fdText};
    for (int number = 0; number < screens; ++number)
        args << "-screen" << QByteArray::number(number) << screen;
    args << "-nolisten" << "tcp" << "-noreset";
    // These pointers lead into the buffers of args, so args must stay unchanged until execvp has
    // used them.
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(127);
    }
    // While the parent held this write end open, the read could not see end of file if the child
    // died.
    close(pipeFds[1]);
    if (m_pid > 0) {
        const QString number = ReadDisplayNumber(pipeFds[0], 15000);
        if (!number.isEmpty())
            m_display = QLatin1Char(':') + number;
    }
    close(pipeFds[0]);
}

XvfbServer::~XvfbServer()
{
    Stop();
}

void XvfbServer::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Reaps the child so that no zombie remains.
    waitpid(m_pid, &status, 0);
    // Makes a second Stop(), such as the destructor's, return early instead of signalling a
    // process number that may have been reused.
    m_pid = -1;
}

QString XdoTool(const XvfbServer& server, const QStringList& args, int timeoutMs)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForFinished(timeoutMs)) {
        xdotool.kill();
        xdotool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}
