#include "PendralProcess.h"
#include "Printers.h"
#include "PipeWireServer.h"
#include "PulseAudioServer.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using ServerMaker = std::function<std::unique_ptr<PrivateSoundServer>()>;

struct ServerCase {
    const char* name;
    ServerMaker make;
};

void PrintTo(const ServerCase& server, std::ostream* out)
{
    *out << server.name;
}

// Where each click of a recording starts, in seconds: a sample well above
// the sink's rounding noise after at least 200 ms without one.
std::vector<double> ClickTimes(const std::vector<std::int16_t>& samples)
{
    constexpr int kLoud = 2000;
    constexpr std::size_t kApart = PrivateSoundServer::kRecordRate / 5;
    std::vector<double> times;
    std::size_t lastLoud = 0;
    bool heardAny = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < kLoud)
            continue;
        if (!heardAny || i - lastLoud >= kApart)
            times.push_back(double(i) / PrivateSoundServer::kRecordRate);
        heardAny = true;
        lastLoud = i;
    }
    return times;
}

int ClicksBetween(const std::vector<double>& times, double from, double to)
{
    return int(std::count_if(times.begin(), times.end(), [=](double t) { return t >= from && t < to; }));
}

// The clock's sound on the server: its playing streams, its waves in the
// sample cache.
QStringList SoundOfTheClock(const PrivateSoundServer& server)
{
    QStringList held;
    for (const QString& input : server.OthersSinkInputs())
        held << QStringLiteral("stream: ") + input;
    for (const QString& sample : server.ListShort(QStringLiteral("samples")))
        if (sample.contains(QLatin1String("pendral")))
            held << QStringLiteral("sample: ") + sample;
    return held;
}

// What the clock holds on the server: its sound and its connections.
QStringList HeldByTheClock(const PrivateSoundServer& server)
{
    QStringList held = SoundOfTheClock(server);
    for (const QString& client : server.ListShort(QStringLiteral("clients")))
        if (client.contains(QLatin1String("pendral")))
            held << QStringLiteral("client: ") + client;
    return held;
}

// What the clock holds once the server has caught up with its end: the
// server hears of a closed connection, and the last tick sounds out, a
// moment after the process is gone.
QStringList HeldAfterTheEnd(const PrivateSoundServer& server)
{
    QStringList held = HeldByTheClock(server);
    for (int i = 0; i < 10 && !held.isEmpty(); ++i) {
        QThread::msleep(100);
        held = HeldByTheClock(server);
    }
    return held;
}

// The sound servers running with runtime as their runtime folder: what
// libpulse's autospawn would start for a client there.
QStringList ServersStartedFor(const QString& runtime)
{
    QStringList found;
    const QByteArray mark = "XDG_RUNTIME_DIR=" + runtime.toLocal8Bit() + '\0';
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "pulseaudio")
            continue;
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(mark))
            found << pid;
    }
    return found;
}

// A clock left without sound keeps running for a while, says nothing about
// it, and ends as always.
void ExpectItRunsOnQuietly(PendralProcess& run)
{
    QThread::msleep(2500);
    EXPECT_EQ(run.Process().state(), QProcess::Running) << "the clock stopped";
    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_EQ(run.Process().readAllStandardError(), QByteArray());
    EXPECT_EQ(run.Process().readAllStandardOutput(), QByteArray());
}

// The real program under Xvfb, playing on a sound server of the test's own.
class ServerTickEndToEnd : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        server = GetParam().make();
        if (!server->IsRunning())
            GTEST_SKIP() << GetParam().name << " cannot start here: " << server->WhyNotRunning().toStdString();
        ASSERT_TRUE(display.IsRunning());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty()) << "the program is not built";
    }

    std::unique_ptr<PendralProcess> Start(const QStringList& args)
    {
        auto run = std::make_unique<PendralProcess>(program, &display, PendralLaunch{args, {}, server->ClientEnvironment()});
        EXPECT_FALSE(run->WaitForWindow().isEmpty()) << "no window";
        return run;
    }

    // Unticks or ticks "Som" through the menu, as a user would: the first
    // menu opened with the pointer, the next one with the arrow key, and its
    // last item, "Som", chosen with the keys.
    void ToggleSom(const QString& window)
    {
        const QString shell = XdoTool(display, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        int x = 0, y = 0;
        for (const QString& line : shell.split(u'\n')) {
            if (line.startsWith(QLatin1String("X=")))
                x = line.mid(2).toInt();
            if (line.startsWith(QLatin1String("Y=")))
                y = line.mid(2).toInt();
        }
        XdoTool(display, {QStringLiteral("mousemove"), QString::number(x + 20), QString::number(y + 9),
                          QStringLiteral("click"), QStringLiteral("1")});
        for (const char* key : {"Right", "Up", "Return"}) {
            QThread::msleep(200);
            XdoTool(display, {QStringLiteral("key"), QLatin1String(key)});
        }
    }

    std::unique_ptr<PrivateSoundServer> server;
    XvfbServer display;
    QTemporaryDir folder;
    QString program;
};

TEST_P(ServerTickEndToEnd, ClicksOnceASecond)
{
    auto run = Start({});
    server->StartRecording();
    QThread::msleep(5500);
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(run->Terminate(), 0);
    ASSERT_GE(clicks.size(), 4u);
    EXPECT_LE(clicks.size(), 6u);
    // A second apart, give or take the server's mixing steps: never two in
    // one second, never one left out. The first may come late, while the
    // window is still taking its pictures.
    for (std::size_t i = 2; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i] - clicks[i - 1], 1.0, 0.1) << "between clicks " << i - 1 << " and " << i;
    EXPECT_EQ(HeldAfterTheEnd(*server), QStringList()) << "left on the server after the end";
}

// Silent from its very start: not a moment with a wave or a stream on the
// server, watched as often as the server can be asked. (The start asks the
// server who it is, on a connection that lasts that one question.)
TEST_P(ServerTickEndToEnd, NoSoundPlaysNothingAndHoldsNothingFromTheFirstMoment)
{
    server->StartRecording();
    PendralProcess run(program, &display, PendralLaunch{{QStringLiteral("nosound")}, {}, server->ClientEnvironment()});
    QElapsedTimer since;
    since.start();
    QStringList held;
    while (held.isEmpty() && since.elapsed() < 3000) {
        held = SoundOfTheClock(*server);
        QThread::msleep(50);
    }
    EXPECT_EQ(held, QStringList()) << "held " << since.elapsed() << " ms after the start";
    EXPECT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    EXPECT_EQ(HeldByTheClock(*server), QStringList());
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(clicks.size(), 0u);
    EXPECT_EQ(run.Terminate(), 0);
}

// Unticked, the clock lets go of the server by the next second and stays
// silent; ticked again, it clicks from the next second on.
TEST_P(ServerTickEndToEnd, UntickingSomReleasesTheServerAndTickingItBringsTheClicksBack)
{
    auto run = Start({});
    const QString window = XdoTool(display, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Pendral$")})
                               .section(u'\n', 0, 0);
    server->StartRecording();
    // The recording's time.
    QElapsedTimer since;
    since.start();
    QThread::msleep(2200);
    ToggleSom(window);
    const double unticked = since.elapsed() / 1000.0;
    QThread::msleep(2500);
    EXPECT_EQ(HeldByTheClock(*server), QStringList()) << "still held after Som was unticked";
    ToggleSom(window);
    const double ticked = since.elapsed() / 1000.0;
    QThread::msleep(3500);
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(run->Terminate(), 0);

    EXPECT_GE(ClicksBetween(clicks, 0, unticked), 2);
    // The second after the untick may still sound; none after that.
    EXPECT_EQ(ClicksBetween(clicks, unticked + 1.1, ticked), 0);
    // At most one second goes by before the first click again.
    const int back = ClicksBetween(clicks, ticked, ticked + 3.5);
    EXPECT_GE(back, 2);
    EXPECT_LE(back, 4);
}

// A server that goes away under a ticking clock leaves it running silently.
TEST_P(ServerTickEndToEnd, AServerThatGoesAwayLeavesTheClockRunningSilently)
{
    auto run = Start({});
    QThread::msleep(1500);
    server.reset();
    ExpectItRunsOnQuietly(*run);
}

// The desktop's sound service restarted: the clock is back on the new
// server within seconds, on its own.
TEST_P(ServerTickEndToEnd, ARestartedServerHearsTheClicksAgainWithinFiveSeconds)
{
    auto run = Start({});
    QThread::msleep(1500);
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(server->Restart()) << server->WhyNotRunning().toStdString();
    server->StartRecording();
    const double recordingFrom = since.elapsed() / 1000.0;
    QThread::msleep(int(5000 - recordingFrom * 1000));
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(run->Terminate(), 0);
    // Back within the five seconds, and then once a second: at least the
    // last two of them heard.
    EXPECT_GE(clicks.size(), 2u) << "the restart took " << recordingFrom << " s";
    EXPECT_EQ(HeldAfterTheEnd(*server), QStringList()) << "left on the server after the end";
}

// A stopped server (a debugger, a machine swapping) never holds the clock
// up: "Som" is toggled through the menu as ever, Ctrl+Q ends the clock at
// once, and the server, resumed, holds nothing of it.
TEST_P(ServerTickEndToEnd, AStoppedServerHoldsUpNeitherTheMenuNorTheEnd)
{
    auto run = Start({});
    const QString window = XdoTool(display, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Pendral$")})
                               .section(u'\n', 0, 0);
    QThread::msleep(1500);
    server->SignalServer(SIGSTOP);
    for (int i = 0; i < 10; ++i)
        ToggleSom(window);
    QThread::msleep(300);
    QElapsedTimer end;
    end.start();
    XdoTool(display, {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    const int code = run->WaitForExit(5000);
    const qint64 took = end.elapsed();
    server->SignalServer(SIGCONT);
    EXPECT_EQ(code, 0);
    EXPECT_LT(took, 1000) << "the end waited for the server";
    EXPECT_EQ(HeldAfterTheEnd(*server), QStringList()) << "left on the server after it resumed";
}

// The same on PulseAudio alone: only its sample cache names the waves, and
// one server is enough for what libpulse does by itself.
class OnPulseAudio : public ServerTickEndToEnd {};

// A clock in a PID namespace of its own (a sandboxed app, a container) has
// the same process id as another one there: each still keeps its own wave,
// so the other goes on ticking when one ends.
TEST_P(OnPulseAudio, TwoClocksOfEqualProcessIdsKeepTheirOwnWaves)
{
    const QStringList namespaced{QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"), program};
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("true")});
    if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no PID namespace can be made here";
    PendralProcess first(QStringLiteral("unshare"), &display, PendralLaunch{namespaced, {}, server->ClientEnvironment()});
    PendralProcess second(QStringLiteral("unshare"), &display, PendralLaunch{namespaced, {}, server->ClientEnvironment()});
    ASSERT_FALSE(first.WaitForWindow().isEmpty()) << "no window";
    const QDeadlineTimer deadline(10000);
    while (server->ListShort(QStringLiteral("samples")).filter(QStringLiteral("pendral")).size() < 2 && !deadline.hasExpired())
        QThread::msleep(100);
    EXPECT_EQ(first.Terminate(), 0);
    server->StartRecording();
    QThread::msleep(4500);
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(second.Terminate(), 0);
    EXPECT_GE(clicks.size(), 3u) << "the clock left ticks no more";
}

// Autospawn: libpulse may start a server of the user's own when none
// answers, where the client's settings allow it (as on a desktop without
// systemd), but never for root. A clock of an ordinary user whose server
// went away starts none while it tries to get it back.
TEST_P(OnPulseAudio, AClockWhoseServerWentStartsNoServerOfItsOwn)
{
    if (getuid() != 0)
        GTEST_SKIP() << "runs the clock as another user, which takes root";
    // The user's own socket, where libpulse looks without PULSE_SERVER, is
    // a link to the test's server.
    const QString user = QStringLiteral("nobody");
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime + QStringLiteral("/pulse"));
    const QString socket = server->ClientEnvironment().value(QStringLiteral("PULSE_SERVER")).mid(5);
    QFile::link(socket, runtime + QStringLiteral("/pulse/native"));
    for (const QString& path : {QFileInfo(socket).path(), folder.path()})
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    QFile settings(runtime + QStringLiteral("/client.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("autospawn = yes\n");
    settings.close();
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), user, runtime});
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("0700"), runtime, runtime + QStringLiteral("/pulse")});
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("0777"), socket});
    const QStringList args{QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("-u"),
                           QStringLiteral("PULSE_SERVER"), QStringLiteral("HOME=") + runtime,
                           QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                           QStringLiteral("PULSE_CLIENTCONFIG=") + settings.fileName(), program};
    PendralProcess run(QStringLiteral("runuser"), &display, PendralLaunch{args, {}, {}});
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    const QDeadlineTimer held(5000);
    while (server->ListShort(QStringLiteral("samples")).filter(QStringLiteral("pendral")).isEmpty() && !held.hasExpired())
        QThread::msleep(100);
    ASSERT_FALSE(held.hasExpired()) << "the clock never reached the server";
    server.reset();
    QThread::msleep(5000);
    const QStringList spawned = ServersStartedFor(runtime);
    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_TRUE(spawned.isEmpty()) << "a server was started for the clock: " << spawned.join(u' ').toStdString();
    for (const QString& pid : ServersStartedFor(runtime))
        kill(pid.toInt(), SIGKILL);
}

// OpenAL Soft's ALSA backend (chosen by ALSOFT_DRIVERS) on ALSA's
// PulseAudio plugin, as on a desktop whose ALSA device leads to its server:
// that device is never paused, also not by the program's early open, and
// every second is heard, nine in nine seconds.
TEST_P(OnPulseAudio, OnTheAudioLibrarysAlsaDeviceEveryTickSounds)
{
    const QString home = folder.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QFile alsa(home + QStringLiteral("/.asoundrc"));
    ASSERT_TRUE(alsa.open(QIODevice::WriteOnly));
    const QString socket = server->ClientEnvironment().value(QStringLiteral("PULSE_SERVER"));
    alsa.write(QStringLiteral("pcm.!default { type pulse; server \"%1\" }\nctl.!default { type pulse; server \"%1\" }\n")
                   .arg(socket)
                   .toUtf8());
    alsa.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("alsa"));
    env.insert(QStringLiteral("HOME"), home);
    PendralProcess onAlsa(program, &display, PendralLaunch{{}, {}, env});
    ASSERT_FALSE(onAlsa.WaitForWindow().isEmpty()) << "no window";
    QThread::msleep(500);
    server->StartRecording();
    QThread::msleep(9000);
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(onAlsa.Terminate(), 0);
    EXPECT_GE(clicks.size(), 9u);
}

// No server answers (PULSE_SERVER names a socket nobody listens on, and the
// audio library's driver is chosen by its configuration file alone, as on a
// machine without a server): the clock plays on the audio library.
class WithoutAServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.IsRunning());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty()) << "the program is not built";
    }

    PendralLaunch LaunchWith(const QByteArray& config)
    {
        QFile file(folder.filePath(QStringLiteral("alsoft.conf")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(config);
        file.close();
        QProcessEnvironment env;
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + folder.filePath(QStringLiteral("nobody")));
        env.insert(QStringLiteral("ALSOFT_CONF"), file.fileName());
        return PendralLaunch{{}, {}, env};
    }

    XvfbServer display;
    QTemporaryDir folder;
    QString program;
};

TEST_F(WithoutAServer, TheAudioLibraryPlaysTheTick)
{
    const QString output = folder.filePath(QStringLiteral("played.wav"));
    PendralProcess run(program, &display,
                       LaunchWith("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile=" +
                                  output.toLocal8Bit() + "\n"));
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    QThread::msleep(2500);
    EXPECT_EQ(run.Terminate(), 0);
    // The backend writes each waking of the device over the last, so the
    // file holds at least the last tick.
    QFile played(output);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly)) << "the audio library's device was never opened";
    const QByteArray bytes = played.readAll();
    int loudest = 0;
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i))));
    EXPECT_GT(loudest, 2000) << "no tick was played";
}

// A socket that takes connections and never answers, as a wedged server's
// does: its backlog completes the connection, and no one reads.
class MuteSocket {
public:
    explicit MuteSocket(const QString& path) : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::copy_n(bytes.constData(), std::min<std::size_t>(bytes.size(), sizeof address.sun_path - 1), address.sun_path);
        m_listening = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 16) == 0;
    }
    ~MuteSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

// A server that takes the connection and never answers keeps neither the
// window nor the end waiting: the clock comes up at once and runs silent,
// and a SIGTERM at any moment of the start ends it.
TEST_F(WithoutAServer, AMuteServerHoldsUpNeitherTheWindowNorTheEnd)
{
    const QString path = folder.filePath(QStringLiteral("mute"));
    MuteSocket mute(path);
    ASSERT_TRUE(mute.Listening());
    QProcessEnvironment env;
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + path);
    {
        QElapsedTimer since;
        since.start();
        PendralProcess run(program, &display, PendralLaunch{{}, {}, env});
        EXPECT_FALSE(run.WaitForWindow(5000).isEmpty()) << "no window within 5 s";
        EXPECT_LT(since.elapsed(), 5000);
        ExpectItRunsOnQuietly(run);
    }
    for (int at : {50, 200, 500, 900}) {
        PendralProcess run(program, &display, PendralLaunch{{}, {}, env});
        QThread::msleep(at);
        QElapsedTimer since;
        since.start();
        run.Terminate(5000);
        EXPECT_LT(since.elapsed(), 1000) << "SIGTERM " << at << " ms into the start";
    }
}

TEST_F(WithoutAServer, NorASoundDeviceTheClockRunsSilently)
{
    PendralProcess run(program, &display, LaunchWith("[general]\ndrivers=alsa\n[alsa]\ndevice=pendral-no-such-device\n"));
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    ExpectItRunsOnQuietly(run);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServerTickEndToEnd,
    ::testing::Values(ServerCase{"PulseAudio", [] { return std::unique_ptr<PrivateSoundServer>(new PulseAudioServer); }},
                      ServerCase{"PipeWire", [] { return std::unique_ptr<PrivateSoundServer>(new PipeWireServer); }}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(
    Servers, OnPulseAudio,
    ::testing::Values(ServerCase{"PulseAudio", [] { return std::unique_ptr<PrivateSoundServer>(new PulseAudioServer); }}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

} // namespace
