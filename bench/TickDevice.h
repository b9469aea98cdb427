#pragma once

// The tick on the sound device as the clock wakes it, without the clock's
// sound component: the default device with the clock's context, the tick
// from the program's resources in one source, and the device paused while
// nothing sounds. The benchmarks that set a figure beside the clock's use it
// to take the same sound cycle by itself.

#include <AL/al.h>
#include <AL/alext.h>

#include <chrono>

class TickDevice {
public:
    // With tickContext false the context is the library's default one.
    explicit TickDevice(bool tickContext = true);
    ~TickDevice();
    TickDevice(const TickDevice&) = delete;
    TickDevice& operator=(const TickDevice&) = delete;

    // False when no device opened, it cannot pause, or the tick is not on it.
    bool Ready() const { return m_pause && m_resume && m_source; }
    // How long the device stays awake for one tick, as the clock keeps it:
    // the tick, the device's latency and a settle.
    std::chrono::milliseconds Awake() const { return m_awake; }

    void WakeAndPlay();
    void Sleep();

private:
    // The tick's length; zero when it could not be put on the device.
    std::chrono::milliseconds LoadTick();
    std::chrono::milliseconds Latency() const;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCDEVICEPAUSESOFT m_pause = nullptr;
    LPALCDEVICERESUMESOFT m_resume = nullptr;
    ALuint m_buffer = 0, m_source = 0;
    std::chrono::milliseconds m_awake{0};
};
