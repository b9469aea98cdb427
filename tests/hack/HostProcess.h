#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <future>
#include <optional>
#include <vector>

// What a screen-saver host does around a hack, done by the test itself: it
// makes the window the hack draws into, and it watches a hack that another
// process started.

// A plain X window of the test on the given display (":N.1" for the second
// screen), mapped at once; an InputOnly one takes input and shows nothing.
class HostWindow {
public:
    enum class Class { Plain, TakesInputOnly };
    HostWindow(const QString& display, QRect geometry, Class kind = Class::Plain);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool IsValid() const { return m_window != 0; }
    unsigned long Id() const { return m_window; }
    QString IdText() const { return QStringLiteral("0x%1").arg(m_window, 0, 16); }
    void Resize(int width, int height);
    void Destroy();

private:
    struct _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
};

// The mapped children of the root window: the windows the desktop shows.
std::vector<unsigned long> ViewableTopLevels(const QString& display);

// The first process whose program file is the given one; nothing on timeout.
std::optional<pid_t> FindProcessOf(const QString& programFile, int timeoutMs);

// The processes that live on the given display: "pid command line" of each
// whose environment names it (or one of its screens) in DISPLAY.
QStringList ProcessesOnDisplay(const QString& display);

// The exit code of a process that is not the test's child, read by tracing
// it until it ends; -1 when it ended by a signal, nothing when it did not end
// in time or could not be traced.
class ExitWatch {
public:
    explicit ExitWatch(pid_t pid);
    ~ExitWatch();
    std::optional<int> WaitForExitCode(int timeoutMs);

private:
    void Stop();

    std::promise<void> m_stop;
    bool m_stopped = false;
    std::future<std::optional<int>> m_exit;
};

// libfaketime for a program the test does not start itself: the variables
// that fix its clock at the given time ("2026-12-16 15:30:30"), from where it
// runs on. The time goes into a file in folder, so the assignments hold no
// blank that a host's command line would split. Empty when libfaketime is
// not installed.
QString FakeTimeAssignments(const QString& time, const QString& folder);
