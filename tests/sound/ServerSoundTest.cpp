#include "DXSound.h"
#include "DXWaveList.h"
#include "PipeWireServer.h"
#include "PlayTick.h"
#include "PulseAudioServer.h"
#include "TickWave.h"
#include "WaveImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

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

} // namespace
