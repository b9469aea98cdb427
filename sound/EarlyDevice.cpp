#include "EarlyDevice.h"

#include "QuietAudio.h"
#include "TickContext.h"

#include <AL/alext.h>

#include <thread>

namespace {

// The open in flight. A program that ends before taking it (its window could
// not be made) closes what was opened on the way out.
struct PendingOpen {
    std::thread Opener;
    EarlyDevice Result;
    bool Taken = false;

    ~PendingOpen()
    {
        if (!Opener.joinable())
            return;
        Opener.join();
        if (Taken)
            return;
        if (Result.Context)
            alcDestroyContext(Result.Context);
        if (Result.Device)
            alcCloseDevice(Result.Device);
    }
};

// The device waits asleep until the window takes it, as it would once the
// window had opened it itself: its mixer has nothing to play before that.
// Asleep before its context is made, the mixer is not even started.
void PutToSleep(ALCdevice* device)
{
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device"))
        return;
    const auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    if (pause)
        pause(device);
}

PendingOpen& Pending()
{
    static PendingOpen pending;
    return pending;
}

} // namespace

void StartOpeningSoundDevice()
{
    PendingOpen& pending = Pending();
    if (pending.Opener.joinable() || pending.Taken)
        return;
    // The library reads its settings at its first call: quiet it before.
    QuietAudioLibraries();
    pending.Opener = std::thread([&result = pending.Result] {
        result.Server = FindSoundServer();
        if (result.Server != SoundServer::None)
            return;
        result.Device = alcOpenDevice(nullptr);
        if (!result.Device)
            return;
        PutToSleep(result.Device);
        result.Context = CreateTickContext(result.Device);
    });
}

std::optional<EarlyDevice> TakeEarlySoundDevice()
{
    PendingOpen& pending = Pending();
    if (!pending.Opener.joinable() || pending.Taken)
        return std::nullopt;
    pending.Opener.join();
    pending.Taken = true;
    return pending.Result;
}
