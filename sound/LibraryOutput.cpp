#include "LibraryOutput.h"

#include "LibraryWave.h"

#include <AL/al.h>

#include <algorithm>
#include <string_view>

namespace {

// Past the device's own latency, for the timer's slack and the last mixing
// step, so the end of a sound is never cut off.
constexpr std::chrono::milliseconds kSettle{15};
// Assumed when the device cannot say how far behind its mixer it plays.
constexpr std::chrono::milliseconds kUnknownLatency{100};

bool IsSounding(unsigned source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// ALSA's default device, as the library names it when it plays through
// ALSA: a pause there drops what the device still holds and comes back
// without the start of the next sound (two ticks in three were lost), so
// that device stays awake. The other backends keep a sound over a pause.
// The library names an open device under either query, as its version has it.
bool PauseLosesSound(ALCdevice* device)
{
    for (const ALCenum query : {ALC_DEVICE_SPECIFIER, ALC_ALL_DEVICES_SPECIFIER}) {
        const ALCchar* name = alcGetString(device, query);
        if (name && std::string_view(name) == "ALSA Default")
            return true;
    }
    return false;
}

} // namespace

LibraryOutput::LibraryOutput(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context)
{
    m_quiet.setSingleShot(true);
    QObject::connect(&m_quiet, &QTimer::timeout, [this] { SleepIfQuiet(); });
    FindPause();
    Sleep();
}

LibraryOutput::~LibraryOutput()
{
    if (alcGetCurrentContext() == m_context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

void LibraryOutput::Hold(const TWave& wave, std::unique_ptr<HeldWave>& held)
{
    auto library = std::make_unique<LibraryWave>(wave, *this);
    LibraryWave& filling = *library;
    held = std::move(library);
    filling.Fill();
}

void LibraryOutput::FindPause()
{
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) {
        m_pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
        m_resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
    }
    if (m_pause && m_resume && PauseLosesSound(m_device)) {
        // Awake for good, also when the early open put it to sleep.
        m_resume(m_device);
        m_pause = nullptr;
    }
    if (!m_pause || !m_resume)
        m_pause = nullptr, m_resume = nullptr;
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_device_clock"))
        m_getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(m_device, "alcGetInteger64vSOFT"));
}

bool LibraryOutput::Wake() noexcept
{
    if (!m_asleep)
        return true;
    alcGetError(m_device);
    m_resume(m_device);
    if (alcGetError(m_device) != ALC_NO_ERROR)
        return false;
    m_asleep = false;
    return true;
}

void LibraryOutput::SleepAfter(unsigned source, std::chrono::milliseconds length) noexcept
{
    if (!m_pause)
        return;
    if (std::find(m_sounding.begin(), m_sounding.end(), source) == m_sounding.end())
        m_sounding.push_back(source);
    const std::chrono::milliseconds wait = length + PlayOutTime();
    // A later sound only ever moves the moment of sleep later.
    if (!m_quiet.isActive() || m_quiet.remainingTimeAsDuration() < wait)
        m_quiet.start(wait);
}

void LibraryOutput::SleepIfQuiet() noexcept
{
    std::erase_if(m_sounding, [](unsigned source) { return !IsSounding(source); });
    if (m_sounding.empty())
        Sleep();
    else
        m_quiet.start(PlayOutTime());
}

void LibraryOutput::Sleep() noexcept
{
    if (!m_pause || m_asleep)
        return;
    alcGetError(m_device);
    m_pause(m_device);
    // A device that would not pause stays awake and is asked again after the
    // next sound.
    m_asleep = alcGetError(m_device) == ALC_NO_ERROR;
}

std::chrono::milliseconds LibraryOutput::PlayOutTime() const noexcept
{
    if (!m_getInteger64)
        return kUnknownLatency + kSettle;
    ALCint64SOFT latencyNs = 0;
    alcGetError(m_device);
    m_getInteger64(m_device, ALC_DEVICE_LATENCY_SOFT, 1, &latencyNs);
    if (alcGetError(m_device) != ALC_NO_ERROR || latencyNs < 0)
        return kUnknownLatency + kSettle;
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(latencyNs)) + kSettle;
}
