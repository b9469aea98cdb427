#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// OpenAL Soft's "wave" backend as the sound device: it mixes in real time,
// like a sound card, and writes what it plays into a file. The file is
// complete once the device has been closed. OpenAL reads its settings once
// per process, at the first ALC call, so a process sets this up before that.
class WaveBackend {
public:
    static constexpr int kRate = 44100;

    WaveBackend();
    QString OutputPath() const;
    // For the program under test.
    QProcessEnvironment Environment() const;
    // For this test process; must run before its first ALC call.
    void UseInThisProcess() const;

private:
    QString ConfigPath() const;
    QTemporaryDir m_dir;
};

// Mono 16-bit samples of a recording, as the backend above writes them.
std::vector<std::int16_t> ReadRecording(const QString& path);

// Seconds from the start of the recording at which a click begins: where the
// level first reaches a quarter of the loudest sample after at least a fifth
// of a second below it.
std::vector<double> ClickTimes(const std::vector<std::int16_t>& samples);
int LoudestSample(const std::vector<std::int16_t>& samples);
