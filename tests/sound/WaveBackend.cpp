/*
 * Captures what an OpenAL device plays and measures it. The constructor makes a named pipe, points
 * an OpenAL configuration at it and starts a thread in Read, which turns each opening of the pipe
 * into one Recording. TakeRecording waits for that thread to finish a recording; the free
 * functions then split its samples into clicks and work out their energy and timing. m_mutex
 * guards m_stop, m_writing and m_done, which the two threads share.
 */
#include "WaveBackend.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the samples begin in the backend's header (RIFF, WAVE, an
// extensible "fmt " chunk, then "data"); 0 until the header is complete or
// when it is not a mono 16-bit one.
std::size_t DataStart(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return 0;
    // Chunks follow the 12-byte RIFF header, each with a 4-byte id and a 4-byte size before its
    // content. With a 40-byte "fmt " chunk first, "data" stands at 12 + 8 + 40 = 60 and the
    // samples start at 68.
    qsizetype at = 12;
    bool mono16 = false;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "data")
            return mono16 ? std::size_t(at + 8) : 0;
        // Counted from the chunk's id, the channel count is at 8 + 2 and the bits per sample at 8
        // + 14.
        if (id == "fmt " && at + 8 + 16 <= bytes.size())
            mono16 = qFromLittleEndian<quint16>(bytes.constData() + at + 10) == 1
                     && qFromLittleEndian<quint16>(bytes.constData() + at + 22) == 16;
        at += 8 + qsizetype(size);
    }
    return 0;
}

} // namespace

WaveBackend::WaveBackend()
{
    // The pipe has to exist before either side opens the path: the reader would fail without it,
    // and a writer could create an ordinary file there.
    mkfifo(OutputPath().toLocal8Bit().constData(), 0600);
    QFile config(ConfigPath());
    config.open(QIODevice::WriteOnly);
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
    // Started last, since Read opens the pipe at once and uses the mutex and the flags.
    m_reader = std::thread([this] { Read(); });
}

WaveBackend::~WaveBackend()
{
    {
        std::lock_guard lock(m_mutex);
        // Set before the pipe is opened below, so the reader finds it as soon as its own open
        // returns; otherwise it would take this writer for a device and go on waiting for another.
        m_stop = true;
    }
    // The reader waits for a writer; this one brings it out at once.
    const int fd = open(OutputPath().toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    m_reader.join();
}

QString WaveBackend::ConfigPath() const { return m_dir.filePath(QStringLiteral("alsoft.conf")); }
QString WaveBackend::OutputPath() const { return m_dir.filePath(QStringLiteral("played.wav")); }

QProcessEnvironment WaveBackend::Environment() const
{
    // Starts empty, so it holds just these two variables and not a copy of this process's own.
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

// One opening of the device per pass: the pipe opens when the device does
// and ends when it closes.
void WaveBackend::Read()
{
    const QByteArray path = OutputPath().toLocal8Bit();
    for (;;) {
        const int fd = open(path.constData(), O_RDONLY);
        {
            std::lock_guard lock(m_mutex);
            if (m_stop || fd < 0) {
                if (fd >= 0)
                    close(fd);
                return;
            }
            m_writing = true;
        }
        const auto opened = std::chrono::steady_clock::now();
        Recording recording;
        QByteArray bytes;
        std::size_t start = 0;
        char chunk[65536];
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, got);
            // The header may arrive in pieces, so it is parsed again from the beginning until the
            // samples' position is known; after that, start stays fixed.
            if (start == 0 && (start = DataStart(bytes)) == 0)
                continue;
            recording.opened = true;
            // Rounds down, so half a sample at the end of a piece waits for its other byte: with
            // start 68 and 73 bytes received, count is 2. The loop resumes at the samples already
            // stored and decodes nothing twice.
            const std::size_t count = (std::size_t(bytes.size()) - start) / 2;
            for (std::size_t i = recording.samples.size(); i < count; ++i)
                recording.samples.push_back(qFromLittleEndian<qint16>(bytes.constData() + start + 2 * i));
            if (count > 0) {
                const std::chrono::duration<double> since = std::chrono::steady_clock::now() - opened;
                recording.arrivals.push_back({since.count(), count});
            }
        }
        close(fd);
        // The device hands over what it still held back as it closes; that
        // piece was played earlier, so its arrival says nothing of when.
        const std::chrono::duration<double> closed = std::chrono::steady_clock::now() - opened;
        // Drops the time alone; the samples stay in the recording, so a click in that last piece
        // still counts but may have no time.
        if (!recording.arrivals.empty() && closed.count() - recording.arrivals.back().seconds < 0.01)
            recording.arrivals.pop_back();
        std::lock_guard lock(m_mutex);
        // Stored and marked finished under one lock, so a waiter never sees one without the other.
        m_done.push_back(std::move(recording));
        m_writing = false;
        m_changed.notify_all();
    }
}

Recording WaveBackend::TakeRecording(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // A finished recording is not enough while the device is open again: the wait goes on until
    // that opening ends too, or the time runs out.
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_writing && !m_done.empty(); }))
        return {};
    Recording last = std::move(m_done.back());
    // Earlier openings are thrown away, so a second call waits for a new one.
    m_done.clear();
    return last;
}

std::vector<Click> Clicks(const std::vector<std::int16_t>& samples)
{
    const std::size_t quietGap = WaveBackend::kRate / 100;
    std::vector<Click> clicks;
    std::size_t lastSound = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int level = std::abs(int(samples[i]));
        if (level == 0)
            continue;
        // The gap is measured from the last non-zero sample, so brief zeros inside a click don't
        // split it. With quietGap at 441, sound at 100 and next at 540 is one click, while 100 and
        // 541 make two.
        if (clicks.empty() || i - lastSound >= quietGap)
            clicks.push_back({i, 0.0, 0});
        clicks.back().energy += double(level) * level;
        clicks.back().peak = std::max(clicks.back().peak, level);
        lastSound = i;
    }
    return clicks;
}

// A wave at 11025 is stretched fourfold at 44100, so its squared sum counts four times.
double EnergyOfOnePlay(const std::vector<std::int16_t>& samples, int rate)
{
    double energy = 0;
    for (std::int16_t sample : samples)
        energy += double(sample) * sample;
    // Played at the device's rate, each sample of the wave lasts that many
    // samples of the recording.
    return energy * WaveBackend::kRate / rate;
}

std::vector<double> TimesHeard(const Recording& recording, const std::vector<Click>& clicks)
{
    std::vector<double> times;
    for (const Click& click : clicks) {
        // Arrival totals are cumulative and click.start counts from 0, hence the strict
        // comparison: after totals of 1024 and 2048, a click starting at 1024 belongs to the
        // second piece. Clicks past the last total are left out, so the result can be shorter than
        // clicks, but its entries still line up from the front.
        const auto arrival = std::find_if(recording.arrivals.begin(), recording.arrivals.end(),
                                          [&](const Recording::Arrival& a) { return a.samples > click.start; });
        if (arrival != recording.arrivals.end())
            times.push_back(arrival->seconds);
    }
    return times;
}

int LoudestSample(const std::vector<std::int16_t>& samples)
{
    // Stays 0 for an empty recording as well as for a silent one.
    int loudest = 0;
    for (std::int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}
