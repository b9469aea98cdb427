#include "WaveBackend.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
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

WaveBackend::WaveBackend(Device device) : m_device(device)
{
    mkfifo(OutputPath().toLocal8Bit().constData(), 0600);
    QFile config(ConfigPath());
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("[general]\n"
                                "drivers=%1\n"
                                "channels=mono\n"
                                "sample-type=int16\n"
                                "frequency=%2\n"
                                "dither=false\n"
                                "[wave]\n"
                                "file=%3\n")
                     .arg(device == Device::Wave ? QStringLiteral("wave") : QStringLiteral("alsa"))
                     .arg(kRate)
                     .arg(OutputPath())
                     .toUtf8());
    config.close();
    if (device == Device::AlsaFile) {
        QFile alsa(m_dir.filePath(QStringLiteral(".asoundrc")));
        alsa.open(QIODevice::WriteOnly);
        alsa.write(QStringLiteral("pcm.!default {\n"
                                  "  type file\n"
                                  "  slave.pcm \"null\"\n"
                                  "  file \"%1\"\n"
                                  "  format \"wav\"\n"
                                  "}\n")
                       .arg(OutputPath())
                       .toUtf8());
    }
    if (pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    m_reader = std::thread([this] { Read(); });
}

WaveBackend::~WaveBackend()
{
    // Whatever the reader waits for, a writer or more samples, it waits on
    // this pipe too, so this ends it in any phase.
    const char stop = 0;
    while (write(m_stop[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_reader.join();
    close(m_stop[0]);
    close(m_stop[1]);
}

QString WaveBackend::ConfigPath() const { return m_dir.filePath(QStringLiteral("alsoft.conf")); }
QString WaveBackend::OutputPath() const { return m_dir.filePath(QStringLiteral("played.wav")); }

QProcessEnvironment WaveBackend::Environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), m_device == Device::Wave ? QStringLiteral("wave") : QStringLiteral("alsa"));
    env.insert(QStringLiteral("ALSOFT_CONF"), ConfigPath());
    // ALSA reads the user's .asoundrc from the home folder.
    if (m_device == Device::AlsaFile)
        env.insert(QStringLiteral("HOME"), m_dir.path());
    return env;
}

void WaveBackend::UseInThisProcess() const
{
    const QProcessEnvironment env = Environment();
    for (const QString& key : env.keys())
        setenv(key.toLocal8Bit().constData(), env.value(key).toLocal8Bit().constData(), 1);
}

// One opening of the device per pass: the pipe opens when the device does
// and ends when it closes. The pipe is opened without waiting for a writer
// (a blocking open could only be ended by a writer), and every wait is a
// poll that also watches the stop pipe.
void WaveBackend::Read()
{
    const QByteArray path = OutputPath().toLocal8Bit();
    for (;;) {
        const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        std::optional<Recording> recording = ReadOneOpening(fd);
        close(fd);
        if (!recording)
            return;
        std::lock_guard lock(m_mutex);
        m_done.push_back(std::move(*recording));
        m_writing = false;
        m_changed.notify_all();
    }
}

// Waits until bytes are due at ten times the pace a sound card plays, from
// opened; false when told to stop meanwhile. The null device under the ALSA
// file device takes samples as fast as they come, and only a full pipe
// holds the library's mixer back: unheld, a second of it writes minutes.
bool WaveBackend::WaitForTheirPace(qsizetype bytes, std::chrono::steady_clock::time_point opened)
{
    constexpr qint64 kFaster = 10;
    const auto due = opened + std::chrono::microseconds(bytes * 1000000 / (2 * kRate * kFaster));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        pollfd stop{m_stop[0], POLLIN, 0};
        if (poll(&stop, 1, int(left.count())) > 0)
            return false;
    }
}

// What one writer wrote, from its open to its close; nothing once told to
// stop. Until a writer has come, a pipe opened without waiting polls as
// neither readable nor hung up, so the first event is the writer's.
std::optional<Recording> WaveBackend::ReadOneOpening(int fd)
{
    std::chrono::steady_clock::time_point opened;
    Recording recording;
    QByteArray bytes;
    std::size_t start = 0;
    char chunk[65536];
    for (bool writerCame = false;;) {
        pollfd waits[] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (waits[1].revents != 0)
            return std::nullopt;
        if (!writerCame) {
            writerCame = true;
            opened = std::chrono::steady_clock::now();
            std::lock_guard lock(m_mutex);
            m_writing = true;
        }
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            break;
        }
        bytes.append(chunk, got);
        if (m_device == Device::AlsaFile && !WaitForTheirPace(bytes.size(), opened))
            return std::nullopt;
        if (start == 0 && (start = DataStart(bytes)) == 0)
            continue;
        recording.opened = true;
        const std::size_t count = (std::size_t(bytes.size()) - start) / 2;
        for (std::size_t i = recording.samples.size(); i < count; ++i)
            recording.samples.push_back(qFromLittleEndian<qint16>(bytes.constData() + start + 2 * i));
        if (count > 0) {
            const std::chrono::duration<double> since = std::chrono::steady_clock::now() - opened;
            recording.arrivals.push_back({since.count(), count});
        }
    }
    // The device hands over what it still held back as it closes; that
    // piece was played earlier, so its arrival says nothing of when.
    const std::chrono::duration<double> closed = std::chrono::steady_clock::now() - opened;
    if (!recording.arrivals.empty() && closed.count() - recording.arrivals.back().seconds < 0.01)
        recording.arrivals.pop_back();
    return recording;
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
