#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What one opening of the device played: the samples in the order they were
// played, and when each piece of them reached us.
struct Recording {
    struct Arrival {
        double seconds;          // since the device opened
        std::size_t samples;     // samples received up to and with this piece
    };
    bool opened = false;         // the device opened and wrote its header
    std::vector<std::int16_t> samples;
    std::vector<Arrival> arrivals;
};

// OpenAL Soft's "wave" backend as the sound device: it mixes in real time,
// like a sound card, and writes what it plays (mono, 16 bits, no dither, so
// silence is exact zeros). A paused device writes nothing, so its output is
// only what sounded, and the time each piece arrives is when it was played.
//
// The output is a pipe read by a thread of this process, not a file: the
// backend patches its header each time the device pauses and then goes on
// writing where the patch left it, over what it wrote before. A pipe cannot
// be rewound, so it passes everything on in order.
//
// OpenAL reads its settings once per process, at the first ALC call, so a
// process sets this up before that.
class WaveBackend {
public:
    static constexpr int kRate = 44100;

    // Where the library writes: its own wave backend, or its ALSA backend
    // on an ALSA device of the recorder's own (a file PCM into the same
    // pipe, in the .asoundrc of a home folder of its own). The file PCM
    // plays into ALSA's null device, which takes samples as fast as they
    // come: awake, that device writes far more than real time, so only a
    // short run belongs on it.
    enum class Device { Wave, AlsaFile };

    explicit WaveBackend(Device device = Device::Wave);
    ~WaveBackend();
    WaveBackend(const WaveBackend&) = delete;
    WaveBackend& operator=(const WaveBackend&) = delete;

    // For the program under test.
    QProcessEnvironment Environment() const;
    // For this test process; must run before its first ALC call.
    void UseInThisProcess() const;

    // The recording of the device's last opening, once that device has
    // closed; an empty one when none closed within timeoutMs.
    Recording TakeRecording(int timeoutMs = 10000);

private:
    QString ConfigPath() const;
    QString OutputPath() const;
    void Read();
    std::optional<Recording> ReadOneOpening(int fd);
    bool WaitForTheirPace(qsizetype bytes, std::chrono::steady_clock::time_point opened);

    Device m_device;
    QTemporaryDir m_dir;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Recording> m_done;
    bool m_writing = false;
    int m_stop[2] = {-1, -1};   // a pipe: written once to end the reader
    std::thread m_reader;
};

struct Click {
    std::size_t start;           // its first sample in the recording
    double energy;               // sum of the squared samples
    int peak;                    // loudest sample
};

// The sounds of a recording: runs of samples apart from each other by at
// least 10 ms of exact silence.
std::vector<Click> Clicks(const std::vector<std::int16_t>& samples);
// The energy one play of a wave of these samples (mono, 16 bits, at rate)
// brings into the recording.
double EnergyOfOnePlay(const std::vector<std::int16_t>& samples, int rate);
// When each click reached us, in seconds since the device opened: a paused
// device writes nothing, so this, not the click's place in the recording,
// tells when it was played (a mixing step or two late).
std::vector<double> TimesHeard(const Recording& recording, const std::vector<Click>& clicks);
int LoudestSample(const std::vector<std::int16_t>& samples);
