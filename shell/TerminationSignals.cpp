#include "TerminationSignals.h"

#include "ErrorGuard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
QPointer<QWidget> g_window;
bool g_requested = false;

// Only async-signal-safe work here: the event loop does the rest. The write
// may set errno under the code the signal interrupted, which must not see it.
void NoteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void EndOnSignal()
{
    char bytes[16];
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    g_requested = true;
    // Whatever fails while the program ends (the setting's write) is said
    // on standard error: the session that sent the signal waits for the
    // process, and nobody is there to answer a box.
    ReportErrorsOnStandardError();
    DismissErrorBoxes();
    if (g_window)
        g_window->close();
}

} // namespace

void CatchTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Owned by the application, so it still listens while the window is
    // destroyed and an error box at exit waits.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, EndOnSignal);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A start under nohup asked to outlive the terminal: it keeps doing so.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

void CloseOnTerminationSignals(QWidget* window)
{
    g_window = window;
}

bool TerminationRequested()
{
    return g_requested;
}
