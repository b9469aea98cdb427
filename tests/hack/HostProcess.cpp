/*
 * Plays a screen-saver host's part around a hack: Xlib makes and lists windows, /proc finds
 * processes by program file or display, and ptrace reads the exit code of a process that is not
 * the test's child. Lookups that find nothing answer with an empty value, not an error. ExitWatch
 * shares a promise and a future with its tracing thread: the promise tells the thread to stop, the
 * future brings back the exit code.
 */
#include "HostProcess.h"

#include "FakeTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <X11/Xlib.h>

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

HostWindow::HostWindow(const QString& display, QRect geometry, Class kind)
{
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return;
    // The screen number comes from the display string: ":5.1" gives 1, and the root window and
    // white pixel below are then that screen's.
    const int screen = DefaultScreen(m_display);
    // Not managed: without a window manager it stays where it is put.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(m_display, screen);
    // An InputOnly window has no background, and the X server answers CWBackPixel on one with
    // BadMatch, so the mask leaves that bit out for it.
    const bool shows = kind == Class::Plain;
    m_window = XCreateWindow(m_display, RootWindow(m_display, screen), geometry.x(), geometry.y(), geometry.width(),
                             geometry.height(), 0, CopyFromParent, shows ? InputOutput : InputOnly, CopyFromParent,
                             CWOverrideRedirect | (shows ? CWBackPixel : 0), &attributes);
    XMapWindow(m_display, m_window);
    // Xlib buffers its requests. The sync waits until the server has handled them, so another
    // process given the id finds the window in place.
    XSync(m_display, False);
}

HostWindow::~HostWindow()
{
    // Must come before XCloseDisplay, as it sends its request over that connection.
    Destroy();
    if (m_display)
        XCloseDisplay(m_display);
}

// Needs a valid window that has not been destroyed yet.
void HostWindow::Resize(int width, int height)
{
    XResizeWindow(m_display, m_window, width, height);
    XSync(m_display, False);
}

void HostWindow::Destroy()
{
    // Zero means that the connection failed or the window is already gone, so the destructor can
    // call this again after a test has done so.
    if (m_window == 0)
        return;
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
    m_window = 0;
}

std::vector<unsigned long> ViewableTopLevels(const QString& display)
{
    std::vector<unsigned long> viewable;
    Display* x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return viewable;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the children from the bottom of the stack to the top, and the result keeps
    // that order: its last entry is the topmost window.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
                viewable.push_back(children[i]);
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return viewable;
}

namespace {

std::vector<pid_t> RunningProcesses()
{
    std::vector<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (isPid)
            pids.push_back(pid);
    }
    return pids;
}

// Empty when the file cannot be opened, as when the process has ended since it was listed or
// belongs to another user.
QByteArray ProcFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<pid_t> FindProcessOf(const QString& programFile, int timeoutMs)
{
    // The exe link in /proc holds a path with its symbolic links resolved, so the wanted path must
    // be resolved too before the two can match.
    const QString wanted = QFileInfo(programFile).canonicalFilePath();
    const QDeadlineTimer deadline(timeoutMs);
    // The test comes after the scan, so even a timeout of 0 looks once.
    do {
        for (const pid_t pid : RunningProcesses())
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
                return pid;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

QStringList ProcessesOnDisplay(const QString& display)
{
    QStringList found;
    const QByteArray exact = "DISPLAY=" + display.toLocal8Bit();
    for (const pid_t pid : RunningProcesses()) {
        for (const QByteArray& variable : ProcFile(pid, "environ").split('\0')) {
            // The dot lets a screen number follow but no further digit: for ":5", both ":5" and
            // ":5.1" match, ":55" does not.
            if (variable == exact || variable.startsWith(exact + '.')) {
                // The arguments in cmdline are each ended by a NUL; blanks in their place make one
                // readable line.
                QByteArray command = ProcFile(pid, "cmdline");
                command.replace('\0', ' ');
                found << QStringLiteral("%1 %2").arg(pid).arg(QString::fromLocal8Bit(command.trimmed()));
                break;
            }
        }
    }
    return found;
}

namespace {

// Runs on a thread of its own, since only the thread that attached may wait
// for the tracee. Signals the tracee gets are passed on untouched; the
// tracee's exit is seen just before it ends, with its status.
std::optional<int> TraceUntilExit(pid_t pid, std::future<void> stop)
{
    // Seizing attaches without stopping the process. The option makes it stop once more on its way
    // out, when its exit status can be read though its real parent will reap it.
    if (ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) != 0)
        return std::nullopt;
    while (stop.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        int status = 0;
        // WNOHANG keeps the loop from blocking, so a request to stop is noticed within about 20
        // ms.
        const pid_t got = waitpid(pid, &status, __WALL | WNOHANG);
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (got < 0)
            return std::nullopt;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return -1;
        // An exit event carries its number above SIGTRAP: 6 << 8 | 5 is 0x605. The event message
        // is a status in wait's own format, so exit code 2 arrives as 0x200 and WEXITSTATUS gives
        // 2. Detaching lets the process finish its exit.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            unsigned long exitStatus = 0;
            ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &exitStatus);
            ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            const int wait = int(exitStatus);
            return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        }
        // A plain signal stop has nothing above bit 15: SIGTERM gives 0xf7f, and 15 is passed on.
        // Event stops have bits there and resume with signal 0, since their SIGTRAP was never sent
        // to the process.
        const int signal = WIFSTOPPED(status) && (status >> 16) == 0 ? WSTOPSIG(status) : 0;
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(signal)));
    }
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return std::nullopt;
}

} // namespace

ExitWatch::ExitWatch(pid_t pid)
{
    m_exit = std::async(std::launch::async, TraceUntilExit, pid, m_stop.get_future());
}

ExitWatch::~ExitWatch()
{
    Stop();
}

// A second set_value would throw, hence the flag. The stop must be set before m_exit is destroyed:
// the future of std::async waits for its thread, which would otherwise run until the traced
// process ends.
void ExitWatch::Stop()
{
    if (!m_stopped)
        m_stop.set_value();
    m_stopped = true;
    if (m_exit.valid())
        m_exit.wait();
}

std::optional<int> ExitWatch::WaitForExitCode(int timeoutMs)
{
    // get() empties the future, so once a result has been handed out, later calls return nothing.
    // A timeout ends the watch for good.
    if (!m_exit.valid())
        return std::nullopt;
    if (m_exit.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        Stop();
        return std::nullopt;
    }
    return m_exit.get();
}

QString FakeTimeAssignments(const QString& time, const QString& folder)
{
    const QString timeFile = QDir(folder).filePath(QStringLiteral("faketime"));
    QFile file(timeFile);
    if (!file.open(QIODevice::WriteOnly) || file.write("@" + time.toLatin1() + "\n") < 0)
        return {};
    file.close();
    // Readable by everyone whatever the umask, since the program may run as another user than the
    // test.
    file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner);
    const QString library = FakeTimeLibrary();
    if (library.isEmpty())
        return {};
    // A sanitized build's runtime would refuse to start behind the
    // preloaded library, and the host passes no sanitizer options on.
    return QStringLiteral("LD_PRELOAD=%1 FAKETIME_TIMESTAMP_FILE=%2 "
                          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0")
        .arg(library, timeFile);
}
