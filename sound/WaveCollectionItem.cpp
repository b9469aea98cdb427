#include "WaveCollectionItem.h"

#include "DXSound.h"

#include <AL/al.h>

#include <QThread>

#include <algorithm>

namespace {

[[noreturn]] void BufferError(const char* what)
{
    throw EDirectSoundBufferError(QStringLiteral("%1 cannot be %2").arg(QStringLiteral("Sound Buffer"), QLatin1String(what)));
}

// The OpenAL format for plain PCM of one or two channels at 8 or 16 bits,
// the formats every OpenAL device takes; 0 for anything else.
ALenum AlFormatOf(const TWave& wave)
{
    constexpr std::uint16_t kPcm = 1;
    if (wave.FormatTag() != kPcm)
        return 0;
    const int channels = wave.Channels();
    const int bits = wave.BitsPerSample();
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return 0;
}

bool HasEnded(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

} // namespace

TWaveCollectionItem::~TWaveCollectionItem()
{
    Release();
}

std::vector<unsigned> TWaveCollectionItem::Copies() const
{
    std::vector<unsigned> sources;
    for (const Copy& copy : m_copies)
        sources.push_back(copy.source);
    return sources;
}

void TWaveCollectionItem::Restore(TDXSound* device)
{
    Release();
    m_device = device;
    if (!Wave.HasSamples())
        return;
    if (device && device->OnServer())
        return HoldOnServer(device->Server());
    const ALenum format = AlFormatOf(Wave);
    alGetError();
    ALuint buffer = 0;
    if (format != 0)
        alGenBuffers(1, &buffer);
    if (format == 0 || alGetError() != AL_NO_ERROR || buffer == 0) {
        m_bufferFailed = true;
        BufferError("made");
    }
    m_buffer = buffer;

    // OpenAL takes whole sample frames only; a stray byte at the end of the
    // data is no sample.
    const qsizetype frame = qMax<qsizetype>(Wave.BlockAlign(), Wave.Channels() * Wave.BitsPerSample() / 8);
    const qsizetype bytes = Wave.Samples.size() - Wave.Samples.size() % frame;
    alBufferData(buffer, format, Wave.Samples.constData(), static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(Wave.SamplesPerSec()));
    if (alGetError() != AL_NO_ERROR)
        BufferError("locked");
}

void TWaveCollectionItem::HoldOnServer(SoundServer server)
{
    auto held = std::make_unique<ServerTick>(server, Wave);
    if (!held->Accepted()) {
        m_bufferFailed = true;
        BufferError("made");
    }
    m_onServer = std::move(held);
}

void TWaveCollectionItem::Release()
{
    m_onServer.reset();
    for (const Copy& copy : m_copies) {
        alSourceStop(copy.source);
        alDeleteSources(1, &copy.source);
    }
    m_copies.clear();
    if (m_buffer != 0)
        alDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
    m_bufferFailed = false;
    m_device = nullptr;
}

void TWaveCollectionItem::Play(bool Wait)
{
    if (m_bufferFailed)
        BufferError("made");
    if (!Ready())
        return;
    if (m_onServer)
        return m_onServer->Play();
    if (m_device && !m_device->Wake())
        return;
    Copy& copy = NextCopy();
    alGetError();
    alSourcei(copy.source, AL_LOOPING, Looped ? AL_TRUE : AL_FALSE);
    // On a copy that still sounds (the oldest, at the limit) this starts it
    // over from the beginning.
    alSourcePlay(copy.source);
    // Also after a failed start: the device then has nothing to wait for.
    if (m_device && !Looped)
        m_device->SleepAfter(copy.source, Wave.Length());
    if (alGetError() != AL_NO_ERROR)
        BufferError("played");
    copy.startedAt = ++m_plays;
    // A looped sound never ends by itself, so waiting on it would hang.
    if (Wait && !Looped)
        WaitUntilEnded(copy.source);
}

TWaveCollectionItem::Copy& TWaveCollectionItem::NextCopy()
{
    // A copy that has finished is used again before a new one is made, so
    // one copy serves a wave that is never asked for while it sounds.
    for (Copy& copy : m_copies)
        if (HasEnded(copy.source))
            return copy;
    if (MaxPlayingCount > 0 && m_copies.size() >= static_cast<std::size_t>(MaxPlayingCount))
        return *std::min_element(m_copies.begin(), m_copies.end(),
                                 [](const Copy& a, const Copy& b) { return a.startedAt < b.startedAt; });
    return NewCopy();
}

TWaveCollectionItem::Copy& TWaveCollectionItem::NewCopy()
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        BufferError("made");
    // At the listener, unturned and at full level: the wave's own rate, centred.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffer));
    m_copies.push_back({source, 0});
    return m_copies.back();
}


void TWaveCollectionItem::WaitUntilEnded(unsigned source) const
{
    while (!HasEnded(source))
        QThread::msleep(1);
}
