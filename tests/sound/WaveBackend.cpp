#include "WaveBackend.h"

#include "Wave.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

WaveBackend::WaveBackend()
{
    QFile config(ConfigPath());
    config.open(QIODevice::WriteOnly);
    // One 16-bit channel without dither, so silence is exact zeros and a
    // click shows as it was played.
    config.write(QStringLiteral("[general]\n"
                                "drivers=wave\n"
                                "channels=mono\n"
                                "sample-type=int16\n"
                                "frequency=%1\n"
                                "dither=false\n"
                                "[wave]\n"
                                "file=%2\n")
                     .arg(kRate)
                     .arg(OutputPath())
                     .toUtf8());
}

QString WaveBackend::ConfigPath() const { return m_dir.filePath(QStringLiteral("alsoft.conf")); }
QString WaveBackend::OutputPath() const { return m_dir.filePath(QStringLiteral("played.wav")); }

QProcessEnvironment WaveBackend::Environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("wave"));
    env.insert(QStringLiteral("ALSOFT_CONF"), ConfigPath());
    return env;
}

void WaveBackend::UseInThisProcess() const
{
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", ConfigPath().toLocal8Bit().constData(), 1);
}

std::vector<std::int16_t> ReadRecording(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const TWave wave = ReadWave(file.readAll());
    if (wave.Channels() != 1 || wave.BitsPerSample() != 16)
        return {};
    std::vector<std::int16_t> samples(wave.Samples.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(wave.Samples.constData() + 2 * i);
    return samples;
}

int LoudestSample(const std::vector<std::int16_t>& samples)
{
    int loudest = 0;
    for (std::int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}

std::vector<double> ClickTimes(const std::vector<std::int16_t>& samples)
{
    const int threshold = std::max(LoudestSample(samples) / 4, 1);
    const std::ptrdiff_t quietGap = WaveBackend::kRate / 5;
    std::vector<double> times;
    std::ptrdiff_t lastLoud = -quietGap;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) < threshold)
            continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (at - lastLoud >= quietGap)
            times.push_back(double(at) / WaveBackend::kRate);
        lastLoud = at;
    }
    return times;
}
