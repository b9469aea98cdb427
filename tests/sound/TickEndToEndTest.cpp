#include "PendralProcess.h"
#include "WaveBackend.h"
#include "Wave.h"
#include "Xvfb.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

namespace {

constexpr int kRunMs = 4000;

// Lets the clock run for at least kRunMs and ends half-way through a second,
// so that the last second's tick has long been played and recorded when the
// program is asked to end: a run of 4 to 5 seconds then holds 4 or 5 new
// seconds, never one cut short by the device closing.
void RunToMidSecond()
{
    QThread::msleep(kRunMs);
    QThread::msleep((1500 - QTime::currentTime().msec()) % 1000);
}

// The energy one play of the program's own tick brings into a recording.
double EnergyOfOneTick()
{
    QFile resource(QStringLiteral(":/assets/tick.wav"));
    if (!resource.open(QIODevice::ReadOnly))
        return 0;
    const TWave wave = ReadWave(resource.readAll());
    std::vector<std::int16_t> samples(wave.Samples.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(wave.Samples.constData() + 2 * i);
    return EnergyOfOnePlay(samples, int(wave.SamplesPerSec()));
}

// A run of RunToMidSecond (plus the start) that ticked once every second:
// one tick's sound per second, the device awake only around it.
void ExpectOneTickASecond(const Recording& recording)
{
    ASSERT_TRUE(recording.opened) << "nothing was recorded";
    const std::vector<Click> clicks = Clicks(recording.samples);
    // Every new second brings one click: those of the run, and one or two
    // more while the window was coming up.
    EXPECT_GE(clicks.size(), std::size_t(kRunMs / 1000));
    EXPECT_LE(clicks.size(), std::size_t(kRunMs / 1000 + 3));
    const double oneTick = EnergyOfOneTick();
    ASSERT_GT(oneTick, 0) << "the tick resource is missing";
    // The device's resampler smooths the click a little, so it keeps most of
    // its energy and never gains any; two clicks together, even clipped,
    // hold far more.
    for (const Click& click : clicks) {
        EXPECT_GT(click.energy / oneTick, 0.6) << "the click at sample " << click.start << " is not one tick";
        EXPECT_LT(click.energy / oneTick, 1.1) << "the click at sample " << click.start << " is not one tick";
    }

    // The device slept between the ticks, so it wrote far less than a
    // second of sound for each of them; and the ticks sounded a second apart.
    EXPECT_LT(recording.samples.size(), WaveBackend::kRate * clicks.size() / 4);
    const std::vector<double> heard = TimesHeard(recording, clicks);
    EXPECT_GE(heard.size() + 1, clicks.size()) << "only the last click may sound as the device closes";
    // The first new second may come late, while the window is still being
    // shown; the others come on time.
    for (std::size_t i = 2; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i] - heard[i - 1], 1.0, 0.1) << "between ticks " << i - 1 << " and " << i;
}

// The real program on its own X server, its sound going to OpenAL's wave
// backend, which records what the program played.
class TickEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        program = CopyPendralInto(folder.path());
        ASSERT_FALSE(program.isEmpty()) << "the program is not built";
    }

    // Runs the clock from its window's appearance to RunToMidSecond and
    // returns what it played.
    Recording RecordRun(const QStringList& args)
    {
        PendralProcess run(program, &server, PendralLaunch{args, {}, backend.Environment()});
        EXPECT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
        RunToMidSecond();
        // The recording is complete once the program has closed its device.
        EXPECT_EQ(run.Terminate(), 0);
        return backend.TakeRecording();
    }

    QTemporaryDir folder;
    XvfbServer server;
    WaveBackend backend;
    QString program;
};

TEST_F(TickEndToEnd, OneClickEverySecond)
{
    ExpectOneTickASecond(RecordRun({}));
}

// Wherever it stands among the arguments.
TEST_F(TickEndToEnd, NoSoundKeepsTheClockSilentAndTheDeviceAsleep)
{
    const Recording recording = RecordRun({QStringLiteral("fullscreen"), QStringLiteral("nosound")});
    ASSERT_TRUE(recording.opened) << "the device was open while the clock ran";
    // What the device mixed while it was being opened, and nothing since.
    EXPECT_LT(recording.samples.size(), std::size_t(WaveBackend::kRate / 4));
    EXPECT_EQ(LoudestSample(recording.samples), 0);
}

// Ticks come from the timer, not from the picture: a window that is not on
// the screen, and so cannot be drawn, still ticks every second.
TEST_F(TickEndToEnd, AHiddenWindowStillTicks)
{
    PendralProcess run(program, &server, PendralLaunch{{}, {}, backend.Environment()});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window";
    XdoTool(server, {QStringLiteral("windowunmap"), QStringLiteral("--sync"), window});
    RunToMidSecond();
    EXPECT_TRUE(XdoTool(server, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^Pendral$")})
                    .isEmpty())
        << "the window came back on the screen";
    ASSERT_EQ(run.Terminate(), 0);

    // Hidden within the first second, so nearly every click came while
    // the window was off the screen.
    ExpectOneTickASecond(backend.TakeRecording());
}

// No usable device: OpenAL goes to ALSA, which knows no such device. The
// clock opens and keeps running, and nothing reaches the console.
TEST_F(TickEndToEnd, WithoutADeviceTheClockRunsSilently)
{
    QFile config(folder.filePath(QStringLiteral("alsoft.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[general]\ndrivers=alsa\n[alsa]\ndevice=pendral-no-such-device\n");
    config.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("alsa"));
    env.insert(QStringLiteral("ALSOFT_CONF"), config.fileName());

    PendralProcess run(program, &server, PendralLaunch{{}, {}, env});
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
    QThread::msleep(2500);
    EXPECT_EQ(run.Process().state(), QProcess::Running) << "the clock stopped";
    EXPECT_EQ(run.Terminate(), 0);
    EXPECT_EQ(run.Process().readAllStandardError(), QByteArray());
    EXPECT_EQ(run.Process().readAllStandardOutput(), QByteArray());
}

} // namespace
