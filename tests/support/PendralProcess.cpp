#include "PendralProcess.h"

#include "FakeTime.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

// faketime (and unshare --fork, runuser) starts the program as its child
// and waits for it, passing the exit code back: signals must go to the
// child itself.
pid_t ProgramPid(const QProcess& process)
{
    const pid_t pid = static_cast<pid_t>(process.processId());
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    const QStringList wrappers{QStringLiteral("faketime"), QStringLiteral("unshare"), QStringLiteral("runuser")};
    if (wrappers.contains(process.program()) && children.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> ids = children.readAll().trimmed().split(' ');
        if (!ids.isEmpty() && ids.first().toInt() > 0)
            return ids.first().toInt();
    }
    return pid;
}

// Kills the program, then its wrapper once it has had its moment to tidy
// up: faketime, killed itself, leaves its semaphore and shared memory in
// /dev/shm, named after its process id, and a later faketime given that id
// again refuses to start.
void KillProgramFirst(QProcess& process)
{
    const pid_t program = ProgramPid(process);
    if (program != static_cast<pid_t>(process.processId())) {
        kill(program, SIGKILL);
        if (process.waitForFinished(2000))
            return;
    }
    process.kill();
    process.waitForFinished();
}

// What a faketime killed before our time left under the id it now starts
// with: that id is this child's, so nothing alive uses the files.
void ForgetStaleFakeTimeState()
{
    ForgetFakeTimeState(getpid());
}

} // namespace

QProcessEnvironment SilentSound()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    return env;
}

QProcessEnvironment FrozenClockAt(const QString& time)
{
    QProcessEnvironment env;
    const QString library = FakeTimeLibrary();
    if (library.isEmpty())
        return env;
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    // A date without "@" or "+" is a clock that stands still.
    env.insert(QStringLiteral("FAKETIME"), time);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    return env;
}

QString BuiltPendralPath() { return QStringLiteral(PENDRAL_BINARY); }

QString CopyPendralInto(const QString& folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("pendral"));
    // QFile::copy refuses to overwrite, so a copy left from an earlier call has to go first.
    QFile::remove(target);
    if (!QFile::copy(BuiltPendralPath(), target))
        return {};
    QFile::setPermissions(target, QFile::permissions(BuiltPendralPath()));
    return target;
}

PendralProcess::PendralProcess(const QString& program, const XvfbServer* server, const PendralLaunch& launch)
    : m_server(server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    // Run from a Wayland desktop, the tests' own servers are still plain X
    // servers, unless a test says otherwise.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    if (server) {
        env.insert(QStringLiteral("DISPLAY"), server->Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    for (const QString& key : launch.extraEnv.keys())
        env.insert(key, launch.extraEnv.value(key));
    if (!launch.fakeTime.isEmpty() || env.contains(QStringLiteral("LD_PRELOAD"))) {
        // libfaketime (or another library) is preloaded ahead of the
        // sanitizer runtime of a sanitized build; the runtime works
        // regardless, so let it start.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    }
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(QDir::tempPath());

    if (launch.fakeTime.isEmpty()) {
        m_process.start(program, launch.args);
    } else {
        // -m: the multi-threaded libfaketime, since Qt starts threads of its own.
        m_process.setChildProcessModifier(ForgetStaleFakeTimeState);
        m_process.start(QStringLiteral("faketime"),
                        QStringList{QStringLiteral("-m"), launch.fakeTime, program} + launch.args);
    }
    m_process.waitForStarted();
}

PendralProcess::~PendralProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        KillProgramFirst(m_process);
}

QString PendralProcess::WaitForWindow(int timeoutMs)
{
    if (!m_server)
        return {};
    const QDeadlineTimer deadline(timeoutMs);
    // An exit of the program ends the wait early, without using up the timeout.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        const QString ids = XdoTool(*m_server, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("^Pendral$")});
        // xdotool prints one id per line; with several matches the last one is taken.
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).constLast();
        QThread::msleep(100);
    }
    return {};
}

int PendralProcess::WaitForExit(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning) {
        KillProgramFirst(m_process);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int PendralProcess::Terminate(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitCode();
    kill(ProgramPid(m_process), SIGTERM);
    return WaitForExit(timeoutMs);
}

QString WaitForOtherWindow(const XvfbServer& server, const QString& except, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Without SkipEmptyParts, empty output would split into one empty id, which differs from
        // except and would end the wait at the first poll.
        const QStringList ids = XdoTool(server, {"search", "--onlyvisible", "--name", "^Pendral$"})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            if (id != except)
                return id;
        }
        QThread::msleep(100);
    }
    return {};
}
