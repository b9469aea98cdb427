#include "DXSound.h"

#include "EarlyDevice.h"
#include "QuietAudio.h"
#include "TickContext.h"

#include <AL/al.h>

#include <QAbstractEventDispatcher>

#include <algorithm>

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

} // namespace

TDXSound::TDXSound(QObject* owner) : QObject(owner)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &TDXSound::SleepIfQuiet);
}

TDXSound::~TDXSound()
{
    Finalize();
}

void TDXSound::Loaded()
{
    if (!AutoInitialize)
        return;
    try {
        Initialize();
    } catch (const EDirectSoundError&) {
        // No sound device is an ordinary machine: the clock runs silently.
    }
}

void TDXSound::Initialize()
{
    Finalize();
    EarlyDevice opened = OpenDevice();
    if (opened.Server != SoundServer::None) {
        // The server's connection runs on the GUI thread's GLib loop; a
        // toolkit without one (QT_NO_GLIB) plays on the audio library.
        if (RunsGlib()) {
            m_server = opened.Server;
            m_silent = false;
            emit Opened();
            return;
        }
        opened = OpenLibraryDevice();
    }
    ALCdevice* device = opened.Device;
    if (!device)
        throw EDirectSoundError(QStringLiteral("%1 cannot be initialized").arg(QStringLiteral("OpenAL")));

    ALCcontext* context = opened.Context;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        throw EDXSoundError(QStringLiteral("%1 cannot be made").arg(QStringLiteral("Context")));
    }
    m_device = device;
    m_context = context;
    FindPause();
    emit Opened();
    Sleep();
}

EarlyDevice TDXSound::OpenDevice()
{
    // The first start takes the device the program began opening early.
    if (const std::optional<EarlyDevice> early = TakeEarlySoundDevice())
        return *early;
    QuietAudioLibraries();
    if (const SoundServer server = FindSoundServer(); server != SoundServer::None)
        return EarlyDevice{server};
    return OpenLibraryDevice();
}

EarlyDevice TDXSound::OpenLibraryDevice()
{
    QuietAudioLibraries();
    EarlyDevice opened;
    opened.Device = alcOpenDevice(nullptr);
    if (opened.Device)
        opened.Context = CreateTickContext(opened.Device);
    return opened;
}

void TDXSound::FindPause()
{
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) {
        m_pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
        m_resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
    }
    if (!m_pause || !m_resume)
        m_pause = nullptr, m_resume = nullptr;
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_device_clock"))
        m_getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(m_device, "alcGetInteger64vSOFT"));
}

bool TDXSound::RunsGlib()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

void TDXSound::SetSilent(bool silent)
{
    if (m_server == SoundServer::None || silent == m_silent)
        return;
    m_silent = silent;
    if (silent)
        emit Closing();
    else
        emit Opened();
}

void TDXSound::Finalize()
{
    m_quiet.stop();
    m_sounding.clear();
    if (m_server != SoundServer::None) {
        if (!m_silent)
            emit Closing();
        m_server = SoundServer::None;
        m_silent = false;
    }
    if (!m_context)
        return;
    // The lists delete their sources and buffers while the context that owns
    // them is still current.
    emit Closing();
    if (alcGetCurrentContext() == m_context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
    m_pause = nullptr;
    m_resume = nullptr;
    m_getInteger64 = nullptr;
    m_asleep = false;
}

bool TDXSound::Wake() noexcept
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

void TDXSound::SleepAfter(unsigned source, std::chrono::milliseconds length) noexcept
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

void TDXSound::SleepIfQuiet() noexcept
{
    std::erase_if(m_sounding, [](unsigned source) { return !IsSounding(source); });
    if (m_sounding.empty())
        Sleep();
    else
        m_quiet.start(PlayOutTime());
}

void TDXSound::Sleep() noexcept
{
    if (!m_pause || m_asleep || !m_device)
        return;
    alcGetError(m_device);
    m_pause(m_device);
    // A device that would not pause stays awake and is asked again after the
    // next sound.
    m_asleep = alcGetError(m_device) == ALC_NO_ERROR;
}

std::chrono::milliseconds TDXSound::PlayOutTime() const noexcept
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
