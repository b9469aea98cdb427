#include "PendralProcess.h"
#include "PipeWireServer.h"
#include "PulseAudioServer.h"
#include "Xvfb.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

// What the clock holds on the server: its playing streams, its waves in the
// sample cache, its connections.
QStringList HeldByTheClock(const PrivateSoundServer& server)
{
    QStringList held;
    for (const QString& input : server.OthersSinkInputs())
        held << QStringLiteral("stream: ") + input;
    for (const QString& sample : server.ListShort(QStringLiteral("samples")))
        if (sample.contains(QLatin1String("pendral")))
            held << QStringLiteral("sample: ") + sample;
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

TEST_P(ServerTickEndToEnd, NoSoundPlaysNothingAndHoldsNothing)
{
    server->StartRecording();
    auto run = Start({QStringLiteral("nosound")});
    QThread::msleep(2500);
    EXPECT_EQ(HeldByTheClock(*server), QStringList());
    const std::vector<double> clicks = ClickTimes(server->StopRecording());
    EXPECT_EQ(clicks.size(), 0u);
    EXPECT_EQ(run->Terminate(), 0);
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

} // namespace
