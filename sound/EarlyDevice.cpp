#include "EarlyDevice.h"

#include "QuietAudio.h"
#include "ServerRequest.h"
#include "TickContext.h"

#include <AL/alext.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The open in flight. A program that ends before taking it (its window could
// not be made) closes what was opened on the way out.
struct PendingOpen {
    std::thread Opener;
    EarlyDevice Result;
    bool Taken = false;
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;

    ~PendingOpen()
    {
        if (!Opener.joinable())
            return;
        AbandonServerRequests();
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

EarlyDevice Open()
{
    EarlyDevice result;
    result.Server = FindSoundServer();
    if (result.Server != SoundServer::None)
        return result;
    result.Device = alcOpenDevice(nullptr);
    if (!result.Device)
        return result;
    PutToSleep(result.Device);
    result.Context = CreateTickContext(result.Device);
    return result;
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
    pending.Opener = std::thread([&pending] {
        EarlyDevice result = Open();
        std::lock_guard lock(pending.Mutex);
        pending.Result = result;
        pending.Done = true;
        pending.Finished.notify_all();
    });
}

bool WaitForEarlySoundDevice(std::chrono::milliseconds within)
{
    PendingOpen& pending = Pending();
    if (!pending.Opener.joinable() || pending.Taken)
        return true;
    std::unique_lock lock(pending.Mutex);
    return pending.Finished.wait_for(lock, within, [&pending] { return pending.Done; });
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
