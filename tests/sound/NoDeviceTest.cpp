#include "DXSound.h"
#include "DXWaveList.h"
#include "PlayTick.h"
#include "WaveImages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A machine without a sound card: OpenAL goes to ALSA, and ALSA knows no
// such device. The name is made up so the test means the same on a machine
// that has a sound card. The log level is left unset, as a user's would be,
// so the program's own quieting is what keeps the console clean.
class NoSoundCard : public ::testing::Environment {
public:
    void SetUp() override
    {
        QFile config(m_dir.filePath(QStringLiteral("alsoft.conf")));
        config.open(QIODevice::WriteOnly);
        config.write("[general]\ndrivers=alsa\n[alsa]\ndevice=pendral-no-such-device\n");
        config.close();
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        setenv("ALSOFT_CONF", config.fileName().toLocal8Bit().constData(), 1);
        unsetenv("ALSOFT_LOGLEVEL");
    }

private:
    QTemporaryDir m_dir;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoSoundCard);

class NoDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetDXSound(&sound);
        list.Add(QStringLiteral("tick"), ReadWave(TickImage()));
    }
    TDXSound sound;
    TDXWaveList list;
};

TEST_F(NoDevice, LoadingAbsorbsTheMissingDevice)
{
    EXPECT_NO_THROW(sound.Loaded());
    EXPECT_FALSE(sound.Initialized());
    EXPECT_FALSE(list.Items[0]->Ready());
}

TEST_F(NoDevice, InitializeReportsTheMissingDevice)
{
    try {
        sound.Initialize();
        FAIL() << "a device opened";
    } catch (const EDirectSoundError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("OpenAL cannot be initialized"));
    }
}

TEST_F(NoDevice, TheTickIsSilentlySkipped)
{
    sound.Loaded();
    PlayTick(true, list);
    EXPECT_NO_THROW(list.Items[0]->Play(false));
    EXPECT_TRUE(list.Items[0]->Copies().empty());
}

TEST_F(NoDevice, NothingReachesTheConsole)
{
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    sound.Loaded();
    sound.Loaded();
    PlayTick(true, list);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(sound.Initialized());
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
}

} // namespace
