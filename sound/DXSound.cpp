#include "DXSound.h"

#include "QuietAudio.h"

#include <AL/alc.h>

TDXSound::TDXSound(QObject* owner) : QObject(owner) {}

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
    QuietAudioLibraries();

    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        throw EDirectSoundError(QStringLiteral("%1 cannot be initialized").arg(QStringLiteral("OpenAL")));

    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        throw EDXSoundError(QStringLiteral("%1 cannot be made").arg(QStringLiteral("Context")));
    }
    m_device = device;
    m_context = context;
    emit Opened();
}

void TDXSound::Finalize()
{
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
}
