#include "PendralProcess.h"
#include "WaveBackend.h"
#include "Xvfb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kRunMs = 4500;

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

    // Runs the clock for kRunMs after its window appeared and returns what
    // it played.
    std::vector<std::int16_t> RecordRun(const QStringList& args)
    {
        PendralProcess run(program, &server, PendralLaunch{args, {}, backend.Environment()});
        EXPECT_FALSE(run.WaitForWindow().isEmpty()) << "no window";
        QThread::msleep(kRunMs);
        // The recording is complete once the program has closed its device.
        EXPECT_EQ(run.Terminate(), 0);
        return ReadRecording(backend.OutputPath());
    }

    QTemporaryDir folder;
    XvfbServer server;
    WaveBackend backend;
    QString program;
};

TEST_F(TickEndToEnd, OneClickEverySecond)
{
    const std::vector<std::int16_t> samples = RecordRun({});
    ASSERT_FALSE(samples.empty()) << "nothing was recorded";
    const std::vector<double> clicks = ClickTimes(samples);
    // The first timer event plays at once, wherever in its second the clock
    // starts; from then on every new second brings one click.
    EXPECT_GE(clicks.size(), std::size_t(kRunMs / 1000));
    EXPECT_LE(clicks.size(), std::size_t(kRunMs / 1000 + 2));
    for (std::size_t i = 2; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i] - clicks[i - 1], 1.0, 0.15) << "between clicks " << i - 1 << " and " << i;
}

TEST_F(TickEndToEnd, NoSoundKeepsTheClockSilent)
{
    const std::vector<std::int16_t> samples = RecordRun({QStringLiteral("nosound")});
    ASSERT_GT(samples.size(), std::size_t(WaveBackend::kRate)) << "the device was open while the clock ran";
    EXPECT_EQ(LoudestSample(samples), 0);
}

// Ticks come from the timer, not from the picture: a window that is not on
// the screen, and so cannot be drawn, still ticks every second.
TEST_F(TickEndToEnd, AHiddenWindowStillTicks)
{
    PendralProcess run(program, &server, PendralLaunch{{}, {}, backend.Environment()});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window";
    XdoTool(server, {QStringLiteral("windowunmap"), QStringLiteral("--sync"), window});
    QThread::msleep(kRunMs);
    EXPECT_TRUE(XdoTool(server, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^Pendral$")})
                    .isEmpty())
        << "the window came back on the screen";
    ASSERT_EQ(run.Terminate(), 0);

    // Hidden within the first second, so nearly every click came while
    // the window was off the screen.
    const std::vector<std::int16_t> samples = ReadRecording(backend.OutputPath());
    EXPECT_GE(ClickTimes(samples).size(), std::size_t(kRunMs / 1000));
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
