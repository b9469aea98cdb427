#include "LibraryWave.h"

#include "LibraryOutput.h"

#include <AL/al.h>

#include <QThread>

#include <algorithm>

namespace {

// The OpenAL format of playable PCM, which every OpenAL device takes.
ALenum AlFormatOf(const TWave& wave)
{
    if (!wave.IsPlayablePcm())
        return 0;
    if (wave.Channels() == 1)
        return wave.BitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return wave.BitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool HasEnded(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

} // namespace

LibraryWave::LibraryWave(const TWave& wave, LibraryOutput& device) : m_wave(wave), m_device(device)
{
    const ALenum format = AlFormatOf(wave);
    alGetError();
    ALuint buffer = 0;
    if (format != 0)
        alGenBuffers(1, &buffer);
    if (format == 0 || alGetError() != AL_NO_ERROR || buffer == 0)
        RaiseBufferError("made");
    m_buffer = buffer;
}

LibraryWave::~LibraryWave()
{
    for (const Copy& copy : m_copies) {
        alSourceStop(copy.source);
        alDeleteSources(1, &copy.source);
    }
    alDeleteBuffers(1, &m_buffer);
}

void LibraryWave::Fill()
{
    const QByteArrayView samples = m_wave.WholeFrames();
    alGetError();
    alBufferData(m_buffer, AlFormatOf(m_wave), samples.data(), static_cast<ALsizei>(samples.size()),
                 static_cast<ALsizei>(m_wave.SamplesPerSec()));
    if (alGetError() != AL_NO_ERROR)
        RaiseBufferError("locked");
}

std::vector<unsigned> LibraryWave::Copies() const
{
    std::vector<unsigned> sources;
    for (const Copy& copy : m_copies)
        sources.push_back(copy.source);
    return sources;
}

void LibraryWave::Play(const PlayManner& manner)
{
    if (!m_device.Wake())
        return;
    Copy& copy = NextCopy(manner.MaxPlayingCount);
    alGetError();
    alSourcei(copy.source, AL_LOOPING, manner.Looped ? AL_TRUE : AL_FALSE);
    // On a copy that still sounds (the oldest, at the limit) this starts it
    // over from the beginning.
    alSourcePlay(copy.source);
    // Also after a failed start: the device then has nothing to wait for.
    if (!manner.Looped)
        m_device.SleepAfter(copy.source, m_wave.Length());
    if (alGetError() != AL_NO_ERROR)
        RaiseBufferError("played");
    copy.startedAt = ++m_plays;
    // A looped sound never ends by itself, so waiting on it would hang.
    if (manner.Wait && !manner.Looped)
        WaitUntilEnded(copy.source);
}

LibraryWave::Copy& LibraryWave::NextCopy(int maxPlayingCount)
{
    // A copy that has finished is used again before a new one is made, so
    // one copy serves a wave that is never asked for while it sounds.
    for (Copy& copy : m_copies)
        if (HasEnded(copy.source))
            return copy;
    if (maxPlayingCount > 0 && m_copies.size() >= static_cast<std::size_t>(maxPlayingCount))
        return *std::min_element(m_copies.begin(), m_copies.end(),
                                 [](const Copy& a, const Copy& b) { return a.startedAt < b.startedAt; });
    return NewCopy();
}

LibraryWave::Copy& LibraryWave::NewCopy()
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        RaiseBufferError("made");
    // At the listener, unturned and at full level: the wave's own rate, centred.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffer));
    m_copies.push_back({source, 0});
    return m_copies.back();
}

void LibraryWave::WaitUntilEnded(unsigned source) const
{
    while (!HasEnded(source))
        QThread::msleep(1);
}
