/*
 * Runs a sound server's processes in a temporary folder and drives it with the PulseAudio tools
 * pactl and parec. Start() launches the processes through StartProcess, then WaitUntilReady polls
 * until the server answers and the null sink is its default. Processes are kept in the order they
 * started and ended in reverse. StartRecording and StopRecording share a raw file and
 * m_recordFrom, the count of leading samples to drop.
 */
#include "PrivateSoundServer.h"

#include "EndProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <csignal>


namespace {

constexpr int kStartWithinMs = 15000;

} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    if (!m_folder.isValid())
        Fail(QStringLiteral("no temporary folder"));
    // This folder and the client one each serve as an XDG_RUNTIME_DIR, which must be open to its
    // owner alone.
    QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(m_folder.path()).mkpath(QStringLiteral("client"));
    QFile::setPermissions(m_folder.filePath(QStringLiteral("client")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The recorder is a client of the server, so it ends first.
    if (m_recorder)
        EndProcess(*m_recorder);
    // The last started ends first, since a later process may depend on an earlier one, as PipeWire
    // does on the bus.
    for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process)
        EndProcess(**process);
}

// The folder stays, so clients find the new server under the same socket path. A recording under
// way is dropped: StopRecording() then returns no samples.
bool PrivateSoundServer::Restart()
{
    if (m_recorder)
        EndProcess(*m_recorder);
    m_recorder.reset();
    for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process)
        EndProcess(**process);
    m_processes.clear();
    // These indexes were given out by the old server; in the new one they could belong to other
    // clients.
    m_ownClients.clear();
    Start();
    return IsRunning();
}

// Reaches the test's own clients too, as StartIn keeps them in the same list. The state check
// matters: a process that has ended has id 0, and kill() takes 0 as the caller's whole process
// group.
void PrivateSoundServer::SignalServer(int signal) const
{
    for (const auto& process : m_processes)
        if (process->state() == QProcess::Running)
            kill(static_cast<pid_t>(process->processId()), signal);
}

QString PrivateSoundServer::SocketPath() const
{
    return QStringLiteral("unix:") + Socket();
}

QProcessEnvironment PrivateSoundServer::ServerEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString folder = m_folder.path();
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + folder + QStringLiteral("/bus"));
    // Inherited from a desktop, these two would point the processes back at the user's session.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DISPLAY"));
    return env;
}

QProcessEnvironment PrivateSoundServer::ClientEnvironment() const
{
    // Starts empty, not from the system's environment: it holds only the overrides, which callers
    // lay over a full one.
    QProcessEnvironment env;
    const QString client = m_folder.filePath(QStringLiteral("client"));
    env.insert(QStringLiteral("PULSE_SERVER"), SocketPath());
    env.insert(QStringLiteral("HOME"), client);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), client);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), client + QStringLiteral("/config"));
    return env;
}

QProcess& PrivateSoundServer::StartProcess(const QString& program, const QStringList& args)
{
    return StartIn(ServerEnvironment(), program, args);
}

void PrivateSoundServer::StartOwnClient(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = ServerEnvironment();
    const QProcessEnvironment client = ClientEnvironment();
    // The client's values win, so HOME and the runtime folder become the client's while the bus
    // address stays the server's.
    for (const QString& key : client.keys())
        env.insert(key, client.value(key));
    StartIn(env, program, args);
    // Known to the server once it lists a client of that program.
    const QDeadlineTimer deadline(5000);
    // The fields are separated by tabs, index first and program third: for /usr/bin/paplay, a line
    // with 57, a driver and paplay adds "57". After a timeout the list stays empty, and
    // OthersSinkInputs() counts this client's streams as others'.
    while (m_ownClients.isEmpty() && !deadline.hasExpired()) {
        for (const QString& line : ListShort(QStringLiteral("clients")))
            if (line.section(u'\t', 2, 2) == QFileInfo(program).fileName())
                m_ownClients << line.section(u'\t', 0, 0);
        QThread::msleep(20);
    }
}

QStringList PrivateSoundServer::OthersSinkInputs() const
{
    QStringList others;
    // The third field of a sink input is its client's index, the same number StartOwnClient noted.
    for (const QString& line : ListShort(QStringLiteral("sink-inputs")))
        if (!m_ownClients.contains(line.section(u'\t', 2, 2)))
            others << line;
    return others;
}

QProcess& PrivateSoundServer::StartIn(const QProcessEnvironment& env, const QString& program, const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(m_folder.path());
    const QString log = m_folder.filePath(QFileInfo(program).fileName() + QStringLiteral(".log"));
    process->setStandardOutputFile(log);
    // Opening the log for output empties it; opening it again for errors must append, or it would
    // be emptied twice.
    process->setStandardErrorFile(log, QIODevice::Append);
    process->start(program, args);
    if (!process->waitForStarted(5000))
        Fail(program + QStringLiteral(" does not start: ") + process->errorString());
    // Kept even when it did not start, so the reference returned is valid either way. The vector
    // may move its pointers as it grows, but not the QProcess itself.
    m_processes.push_back(std::move(process));
    return *m_processes.back();
}

// Blocks until pactl ends or the time is up. A timeout, a crash, a nonzero exit and a missing
// pactl all give an empty string, which callers can't tell from empty output.
QString PrivateSoundServer::Pactl(const QStringList& args, int timeoutMs) const
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment client = ClientEnvironment();
    for (const QString& key : client.keys())
        env.insert(key, client.value(key));
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), args);
    if (!pactl.waitForFinished(timeoutMs)) {
        pactl.kill();
        pactl.waitForFinished();
        return {};
    }
    if (pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(pactl.readAllStandardOutput());
}

QStringList PrivateSoundServer::ListShort(const QString& what) const
{
    return Pactl({QStringLiteral("list"), QStringLiteral("short"), what}).split(u'\n', Qt::SkipEmptyParts);
}

bool PrivateSoundServer::Answers() const
{
    return !Pactl({QStringLiteral("info")}, 3000).isEmpty();
}

bool PrivateSoundServer::HasDefaultSink() const
{
    return Pactl({QStringLiteral("get-default-sink")}, 3000).trimmed() == QLatin1String(kSink);
}

void PrivateSoundServer::WaitUntilReady(bool loadSink)
{
    // One deadline covers both loops below. It is checked between pactl calls, so a slow call can
    // run past it.
    const QDeadlineTimer deadline(kStartWithinMs);
    while (IsRunning() && !Answers()) {
        // A process that has already ended fails the start at once, with no wait for the deadline.
        for (const auto& process : m_processes)
            if (process->state() == QProcess::NotRunning)
                return Fail(process->program() + QStringLiteral(" ended at its start; see its log in ") + Folder());
        if (deadline.hasExpired())
            return Fail(QStringLiteral("the server did not answer within %1 s").arg(kStartWithinMs / 1000));
        QThread::msleep(100);
    }
    if (!IsRunning())
        return;
    // Without loadSink the sink must come from elsewhere, as the loop below waits for it in either
    // case.
    if (loadSink)
        Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + kSink});
    while (!HasDefaultSink()) {
        // The outcome of this request is ignored: only HasDefaultSink() seeing the sink ends the
        // loop.
        Pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)}, 3000);
        if (deadline.hasExpired())
            return Fail(QStringLiteral("the null sink did not become the default"));
        QThread::msleep(100);
    }
}

void PrivateSoundServer::Fail(const QString& why)
{
    // Later failures often follow from the first, so the first reason is kept.
    if (m_whyNot.isEmpty())
        m_whyNot = why;
}

void PrivateSoundServer::StartRecording()
{
    m_recorder = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment client = ClientEnvironment();
    for (const QString& key : client.keys())
        env.insert(key, client.value(key));
    m_recorder->setProcessEnvironment(env);
    // A file, not a pipe: nothing reads while the test drives the clock,
    // and a full pipe would hold the recorder back.
    m_recorder->setStandardOutputFile(m_folder.filePath(QStringLiteral("recording.raw")));
    m_recorder->start(QStringLiteral("parec"),
                      {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)), QStringLiteral("--format=s16le"),
                       QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRecordRate),
                       QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")});
    m_recorder->waitForStarted(5000);
    // The server's first blocks to a new recording come unevenly: the
    // recording counts from once a steady third of a second has come in.
    const QString path = m_folder.filePath(QStringLiteral("recording.raw"));
    const QDeadlineTimer deadline(5000);
    // A mono 16-bit sample takes two bytes: at a rate of 48000, say, the wait is for 32000 bytes,
    // or 16000 samples.
    while (QFileInfo(path).size() < 2 * kRecordRate / 3 && !deadline.hasExpired())
        QThread::msleep(10);
    // Bytes become samples here. After a timeout, the recording counts from whatever has come in.
    m_recordFrom = QFileInfo(path).size() / 2;
}

std::vector<std::int16_t> PrivateSoundServer::StopRecording()
{
    if (!m_recorder)
        return {};
    // The recorder must end before the file is read, so that the file no longer grows.
    EndProcess(*m_recorder);
    m_recorder.reset();
    QFile file(m_folder.filePath(QStringLiteral("recording.raw")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The limit keeps the size below from going negative when the file is shorter than expected.
    // With m_recordFrom 16000 and 40000 bytes, 20000 samples are there and the last 4000 are
    // returned.
    const qsizetype from = qMin<qsizetype>(m_recordFrom, bytes.size() / 2);
    std::vector<std::int16_t> samples(bytes.size() / 2 - from);
    // The recorder was asked for s16le, so the bytes are read as little-endian whatever the
    // machine's own order.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * (from + i));
    return samples;
}
