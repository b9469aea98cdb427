#include "DXSound.h"

#include "EarlyDevice.h"
#include "LibraryOutput.h"
#include "QuietAudio.h"
#include "ServerOutput.h"
#include "TickContext.h"

#include <QAbstractEventDispatcher>

namespace {

// What loading waits for a device still opening: a server answers within a
// few milliseconds, and the window should not wait for one that does not.
constexpr std::chrono::milliseconds kLoadWaitsAtMost{5};
constexpr std::chrono::milliseconds kLateDeviceEvery{25};

} // namespace

TDXSound::TDXSound(QObject* owner) : QObject(owner)
{
    m_late.setInterval(kLateDeviceEvery);
    connect(&m_late, &QTimer::timeout, this, &TDXSound::TakeLateDevice);
}

TDXSound::~TDXSound()
{
    Finalize();
}

void TDXSound::Loaded()
{
    if (!AutoInitialize)
        return;
    if (!WaitForEarlySoundDevice(kLoadWaitsAtMost)) {
        m_late.start();
        return;
    }
    try {
        Initialize();
    } catch (const EDirectSoundError&) {
        // No sound device is an ordinary machine: the clock runs silently.
    }
}

void TDXSound::TakeLateDevice()
{
    if (!WaitForEarlySoundDevice(std::chrono::milliseconds(0)))
        return;
    m_late.stop();
    try {
        Initialize();
    } catch (const Exception&) {
        // The window is long up: whatever the device does, the clock runs.
    }
}

void TDXSound::Initialize()
{
    Finalize();
    EarlyDevice opened = OpenDevice();
    if (opened.Server == SoundServer::PulseAudio || opened.Server == SoundServer::PipeWire) {
        // The server's connection runs on the GUI thread's GLib loop; a
        // toolkit without one (QT_NO_GLIB) plays on the audio library.
        if (RunsGlib()) {
            m_server = opened.Server;
            m_output = std::make_unique<ServerOutput>(opened.Server, m_silent);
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
    auto library = std::make_unique<LibraryOutput>(device, context);
    m_library = library.get();
    m_output = std::move(library);
    emit Opened();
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

bool TDXSound::RunsGlib()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

void TDXSound::SetSilent(bool silent)
{
    if (silent == m_silent)
        return;
    m_silent = silent;
    if (m_output)
        m_output->SetSilent(silent);
}

bool TDXSound::Asleep() const
{
    return m_library && m_library->Asleep();
}

void TDXSound::Finalize()
{
    m_late.stop();
    if (!m_output)
        return;
    // The lists let go of their waves while the device that holds them (on
    // OpenAL Soft: the current context) is still there.
    emit Closing();
    m_output.reset();
    m_library = nullptr;
    m_server = SoundServer::None;
}
