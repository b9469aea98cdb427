#include "DXSound.h"
#include "DXWaveList.h"
#include "PipeWireServer.h"
#include "PlayTick.h"
#include "PulseAudioServer.h"
#include "RunTheLoop.h"
#include "TickWave.h"
#include "WaveImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

struct ServerCase {
    const char* name;
    std::function<std::unique_ptr<PrivateSoundServer>()> make;
    bool sampleCache;   // where the wave is held: the cache, or a stream of its own
};

void PrintTo(const ServerCase& server, std::ostream* out)
{
    *out << server.name;
}

// Runs this thread's event loop, where libpulse's connection lives, until
// the condition holds; false when it did not within a generous time.
bool EventuallyOnTheLoop(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The sound component in this process, on a server of the test's own; the
// process's environment points libpulse there.
class ServerSound : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        server = GetParam().make();
        if (!server->IsRunning())
            GTEST_SKIP() << GetParam().name << " cannot start here: " << server->WhyNotRunning().toStdString();
        const QProcessEnvironment client = server->ClientEnvironment();
        for (const QString& key : client.keys())
            qputenv(key.toLocal8Bit().constData(), client.value(key).toLocal8Bit());
        qunsetenv("ALSOFT_DRIVERS");
        waves.SetDXSound(&sound);
    }

    void TearDown() override
    {
        waves.SetDXSound(nullptr);
        sound.Finalize();
        qunsetenv("PULSE_SERVER");
    }

    // What this process holds on the server: its wave in the sample cache,
    // or its stream.
    bool Holds() const
    {
        if (GetParam().sampleCache)
            return server->ListShort(QStringLiteral("samples")).filter(QStringLiteral("pendral-tick-%1").arg(getpid())).size() == 1;
        return server->OthersSinkInputs().size() == 1;
    }
    bool HoldsNothing() const
    {
        return server->ListShort(QStringLiteral("samples")).filter(QStringLiteral("pendral")).isEmpty() &&
               server->OthersSinkInputs().isEmpty();
    }

    // Whether the server holds this process's stream corked, as `pactl list
    // sink-inputs` says; nullopt when it holds no stream of ours.
    std::optional<bool> StreamCorked() const
    {
        const QStringList ours = server->OthersSinkInputs();
        if (ours.size() != 1)
            return std::nullopt;
        const QString heading = QStringLiteral("Sink Input #") + ours[0].section(u'\t', 0, 0);
        const QString all = server->Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        const qsizetype from = all.indexOf(heading + u'\n');
        if (from < 0)
            return std::nullopt;
        const QString block = all.mid(from).section(QStringLiteral("\n\n"), 0, 0);
        return block.contains(QLatin1String("Corked: yes"));
    }

    // Ticks once a second for seconds, the event loop running between.
    void TickFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            PlayTick(true, waves);
            RunTheLoopFor(1000);
        }
    }

    std::unique_ptr<PrivateSoundServer> server;
    TDXSound sound;
    TDXWaveList waves;
};

TEST_P(ServerSound, TheTickIsHeldOnTheServerExactlyWhileItCanSound)
{
    LoadTickWave(waves);
    sound.Loaded();
    ASSERT_TRUE(sound.OnServer()) << "the server was not found";
    EXPECT_TRUE(EventuallyOnTheLoop([this] { return Holds(); })) << "the tick never reached the server";

    // Silent: nothing is left on the server once it has answered, the
    // sample cache's wave included, which outlives its connection.
    PlayTick(false, waves);
    EXPECT_TRUE(EventuallyOnTheLoop([this] { return HoldsNothing(); }, 3000));
    // A second silent second changes nothing.
    PlayTick(false, waves);
    EXPECT_TRUE(HoldsNothing());

    // Sounding again, the wave goes back.
    PlayTick(true, waves);
    EXPECT_TRUE(EventuallyOnTheLoop([this] { return Holds(); })) << "the tick did not come back";

    // Closing the device takes it off too. The wave leaves the cache at
    // once; the play that sounding again asked for may still be sounding
    // out its few milliseconds, and then nothing is left.
    sound.Finalize();
    EXPECT_TRUE(EventuallyOnTheLoop([this] { return HoldsNothing(); }, 3000))
        << "samples: " << server->ListShort(QStringLiteral("samples")).join(u'\n').toStdString()
        << "\nstreams: " << server->OthersSinkInputs().join(u'\n').toStdString();
}

// A stalled server (stopped, as a debugger or a swapped-out machine stops
// it) never holds the GUI thread: "Som" going off and on asks and moves on,
// the close gives it a moment at most, and what was asked is carried out
// once the server resumes.
TEST_P(ServerSound, AStoppedServerHoldsNothingUpAndIsClearedWhenItResumes)
{
    LoadTickWave(waves);
    sound.Loaded();
    ASSERT_TRUE(EventuallyOnTheLoop([this] { return Holds(); })) << "the tick never reached the server";
    server->SignalServer(SIGSTOP);
    qint64 longest = 0;
    QElapsedTimer call;
    for (int i = 0; i < 11; ++i) {
        call.start();
        PlayTick(i % 2 == 1, waves);
        QCoreApplication::processEvents();
        longest = std::max(longest, call.elapsed());
        RunTheLoopFor(50);
    }
    call.start();
    sound.Finalize();
    const qint64 close = call.elapsed();
    server->SignalServer(SIGCONT);
    EXPECT_LT(longest, 50) << "a toggle of the sound waited for the server";
    EXPECT_LT(close, 400) << "the close waited for the server";
    EXPECT_TRUE(EventuallyOnTheLoop([this] { return HoldsNothing(); }, 3000))
        << "samples: " << server->ListShort(QStringLiteral("samples")).join(u'\n').toStdString()
        << "\nstreams: " << server->OthersSinkInputs().join(u'\n').toStdString();
}

// PipeWire alone: the sample cache plays without a stream of ours.
class OwnStream : public ServerSound {};

// The stream of our own is corked between ticks, also once a stall has
// kept the server from answering the drains of several ticks.
TEST_P(OwnStream, IsCorkedBetweenTicksAlsoAfterAStall)
{
    LoadTickWave(waves);
    sound.Loaded();
    ASSERT_TRUE(EventuallyOnTheLoop([this] { return Holds(); })) << "the tick never reached the server";
    TickFor(2);
    EXPECT_EQ(StreamCorked(), true) << "between two ticks";
    server->SignalServer(SIGSTOP);
    TickFor(3);
    server->SignalServer(SIGCONT);
    TickFor(2);
    for (int i = 0; i < 2; ++i) {
        PlayTick(true, waves);
        RunTheLoopFor(600);
        EXPECT_EQ(StreamCorked(), true) << "between two ticks after the stall, tick " << i;
        RunTheLoopFor(400);
    }
}

// A server that goes and comes back (a restart of the desktop's sound
// service) gets the tick again, without a new start of the clock.
TEST_P(ServerSound, AServerThatComesBackGetsTheTickAgain)
{
    LoadTickWave(waves);
    sound.Loaded();
    ASSERT_TRUE(EventuallyOnTheLoop([this] { return Holds(); })) << "the tick never reached the server";
    TickFor(1);
    ASSERT_TRUE(server->Restart()) << server->WhyNotRunning().toStdString();
    QElapsedTimer back;
    back.start();
    while (!Holds() && back.elapsed() < 5000)
        TickFor(1);
    EXPECT_TRUE(Holds()) << "the tick did not come back within 5 s";
}

// A wave of a format the server is never given: the list absorbs it at the
// opening, and every play ends in the error the tick step absorbs.
TEST_P(ServerSound, AWaveOfAnotherFormatFailsEachPlayAndHoldsNothing)
{
    waves.Add(QStringLiteral("tick"), ReadWave(RiffImage(Chunk("fmt ", PcmFormat(1, 11025, 24)) +
                                                         Chunk("data", QByteArray(300, '\1')))));
    sound.Loaded();
    ASSERT_TRUE(sound.OnServer());
    EXPECT_THROW(Find(waves.Items, QStringLiteral("tick")).Play(false), EDirectSoundBufferError);
    PlayTick(true, waves);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(HoldsNothing());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServerSound,
    ::testing::Values(ServerCase{"PulseAudio", [] { return std::unique_ptr<PrivateSoundServer>(new PulseAudioServer); }, true},
                      ServerCase{"PipeWire", [] { return std::unique_ptr<PrivateSoundServer>(new PipeWireServer); }, false}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(
    Servers, OwnStream,
    ::testing::Values(ServerCase{"PipeWire", [] { return std::unique_ptr<PrivateSoundServer>(new PipeWireServer); }, false}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

} // namespace
