#pragma once

#include "SoundOutput.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <QTimer>

#include <chrono>
#include <vector>

// The audio library's (OpenAL Soft's) default output device as the way of
// playing: each wave in a device buffer with sources on it (LibraryWave).
// The device sleeps between sounds: a clock ticks for 40 ms a second, and
// an open device otherwise keeps its mixer, the sound server and the sound
// card busy all day. Where the library cannot pause a device, or pausing
// loses the start of the next sound, it simply stays awake. Silence changes
// nothing here: the device keeps its waves and sleeps.
class LibraryOutput final : public SoundOutput {
public:
    // Takes device and its context, current already; the device starts asleep.
    LibraryOutput(ALCdevice* device, ALCcontext* context);
    ~LibraryOutput() override;
    LibraryOutput(const LibraryOutput&) = delete;
    LibraryOutput& operator=(const LibraryOutput&) = delete;

    void Hold(const TWave& wave, std::unique_ptr<HeldWave>& held) override;
    void SetSilent(bool) override {}

    // Wakes the device for a sound about to start; false when a sleeping
    // device would not wake, so the sound is better not started at all (it
    // would hang on the paused device and sound late, all at once).
    bool Wake() noexcept;
    // The device sleeps again once source, which lasts about length, has
    // ended and the device has played out what it mixed; each sound started
    // meanwhile keeps it awake until that one has ended too.
    void SleepAfter(unsigned source, std::chrono::milliseconds length) noexcept;
    bool Asleep() const { return m_asleep; }

private:
    void FindPause();
    void SleepIfQuiet() noexcept;
    void Sleep() noexcept;
    std::chrono::milliseconds PlayOutTime() const noexcept;

    ALCdevice* m_device;
    ALCcontext* m_context;
    // The library's pause extension and its latency query, where it has them.
    LPALCDEVICEPAUSESOFT m_pause = nullptr;
    LPALCDEVICERESUMESOFT m_resume = nullptr;
    LPALCGETINTEGER64VSOFT m_getInteger64 = nullptr;
    bool m_asleep = false;
    std::vector<unsigned> m_sounding;
    QTimer m_quiet;
};
