/*
 * Opens the default sound device, loads the tick into one source and leaves the device paused; a
 * cycle is then a resume with a play, and a later pause. A setup step that fails leaves a pointer
 * null or the source zero, which Ready() reports. WakeAndPlay and Sleep call the fetched pointers
 * unchecked, so Ready() must hold first.
 */
#include "TickDevice.h"

#include "TickContext.h"
#include "Wave.h"

#include <QFile>

namespace {

using namespace std::chrono_literals;

// As the clock's sound device adds past the latency before it sleeps.
constexpr auto kSettle = 15ms;

} // namespace

TickDevice::TickDevice(bool tickContext)
{
    m_device = alcOpenDevice(nullptr);
    if (!m_device || !alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device"))
        return;
    m_context = tickContext ? CreateTickContext(m_device) : alcCreateContext(m_device, nullptr);
    if (!m_context || !alcMakeContextCurrent(m_context))
        return;
    m_pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
    m_resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
    // The context must be current by now, since the AL calls in LoadTick act on it. A 100 ms tick
    // with 20 ms of latency gives 135 ms.
    m_awake = LoadTick() + Latency() + kSettle;
    if (m_pause)
        m_pause(m_device);
}

TickDevice::~TickDevice()
{
    if (m_context) {
        // The source goes first, because a buffer still attached to one cannot be deleted.
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device)
        alcCloseDevice(m_device);
}

void TickDevice::WakeAndPlay()
{
    m_resume(m_device);
    alSourcePlay(m_source);
}

void TickDevice::Sleep()
{
    m_pause(m_device);
}

std::chrono::milliseconds TickDevice::LoadTick()
{
    QFile resource(QStringLiteral(":/assets/tick.wav"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    const TWave wave = ReadWave(resource.readAll());
    alGenBuffers(1, &m_buffer);
    alBufferData(m_buffer, AL_FORMAT_MONO16, wave.Samples.constData(), ALsizei(wave.Samples.size()),
                 ALsizei(wave.SamplesPerSec()));
    alGenSources(1, &m_source);
    alSourcei(m_source, AL_BUFFER, ALint(m_buffer));
    return wave.Length();
}

std::chrono::milliseconds TickDevice::Latency() const
{
    const auto query = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(m_device, "alcGetInteger64vSOFT"));
    ALCint64SOFT latency = 0;
    if (query)
        query(m_device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    // Rounded up so the wait never falls short of the latency: 21,333,333 ns gives 22 ms.
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(latency));
}
