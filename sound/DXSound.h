#pragma once

#include "EarlyDevice.h"
#include "SoundErrors.h"

#include <QObject>
#include <QTimer>

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <vector>

// The sound device of the main window, shared with other programs: the
// desktop's sound server where one answers (PulseAudio, or PipeWire's
// PulseAudio service), else the default output of OpenAL Soft. It sounds
// whatever window has the focus, since neither ties its output to a window.
// Wave lists attached to it put their samples on the device when it opens
// and take them off before it closes.
//
// On a server each wave is held as the server measured cheapest takes it
// (ServerTick), and a silent clock holds nothing there at all.
// On OpenAL Soft the device sleeps between sounds: a clock ticks for 40 ms
// a second, and an open device otherwise keeps its mixer, the sound server
// and the sound card busy all day. Where the library cannot pause a device
// it simply stays awake.
class TDXSound : public QObject {
    Q_OBJECT

public:
    explicit TDXSound(QObject* owner = nullptr);
    ~TDXSound() override;

    // Opens the device as soon as the owner has loaded it, before the owner's
    // create handler runs.
    bool AutoInitialize = true;

    // Called by the owner once it has loaded this component and the wave
    // lists attached to it. A missing or unusable device is absorbed (the
    // clock then runs silently); a device that opens but cannot take a
    // context escapes, as it ends the start-up.
    void Loaded();

    // Closes whatever is open, then opens the default output device and
    // makes every attached wave ready. On a server this cannot fail here:
    // the waves go there asynchronously, and a failure leaves them silent.
    // On OpenAL Soft it raises EDirectSoundError "OpenAL cannot be
    // initialized" without a device, EDXSoundError "Context cannot be made"
    // when the device gives no context (the device is closed again); that
    // device opens asleep: nothing sounds yet.
    void Initialize();
    // Releases the waves of every attached list, then the device.
    void Finalize();
    // Open, and on a server not silent: the waves are on the device.
    bool Initialized() const { return m_context != nullptr || (OnServer() && !m_silent); }
    // Where the waves play: a server's kind, or None for OpenAL Soft.
    SoundServer Server() const { return m_server; }
    bool OnServer() const { return m_server != SoundServer::None; }
    // On a server, silent takes every wave off it and closes their
    // connections, so a clock that makes no sound costs the server nothing;
    // not silent puts them back (a play asked for meanwhile starts as soon
    // as they are there). OpenAL Soft's device keeps its waves and sleeps.
    void SetSilent(bool silent);

    // Wakes the device for a sound about to start; false when a sleeping
    // device would not wake, so the sound is better not started at all (it
    // would hang on the paused device and sound late, all at once).
    bool Wake() noexcept;
    // The device sleeps again once source, which lasts about length, has
    // ended and the device has played out what it mixed; each sound started
    // meanwhile keeps it awake until that one has ended too.
    void SleepAfter(unsigned source, std::chrono::milliseconds length) noexcept;
    bool Asleep() const { return m_asleep; }

signals:
    void Opened();
    void Closing();

private:
    static EarlyDevice OpenDevice();
    static EarlyDevice OpenLibraryDevice();
    static bool RunsGlib();
    void FindPause();
    void SleepIfQuiet() noexcept;
    void Sleep() noexcept;
    std::chrono::milliseconds PlayOutTime() const noexcept;

    SoundServer m_server = SoundServer::None;
    bool m_silent = false;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;

    // The library's pause extension and its latency query, where it has them.
    LPALCDEVICEPAUSESOFT m_pause = nullptr;
    LPALCDEVICERESUMESOFT m_resume = nullptr;
    LPALCGETINTEGER64VSOFT m_getInteger64 = nullptr;
    bool m_asleep = false;
    std::vector<unsigned> m_sounding;
    QTimer m_quiet;
};
