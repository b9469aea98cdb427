#pragma once

#include "EarlyDevice.h"
#include "SoundErrors.h"
#include "SoundOutput.h"

#include <QObject>
#include <QTimer>

#include <memory>

class LibraryOutput;

// The sound device of the main window, shared with other programs: the
// desktop's sound server where one answers (PulseAudio, or PipeWire's
// PulseAudio service), else the default output of OpenAL Soft. It sounds
// whatever window has the focus, since neither ties its output to a window.
// Wave lists attached to it put their samples on the device when it opens
// and take them off before it closes.
//
// Which of the two plays is chosen once, as the device opens: its
// SoundOutput (ServerOutput or LibraryOutput) holds the waves and plays
// them, and nothing here asks again which it got.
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
    // context escapes, as it ends the start-up. A device still opening on
    // the start-up thread (a server slow to answer) is not waited for: it
    // opens from the event loop once it is there, and any failure of it
    // then only leaves the clock silent.
    void Loaded();

    // Closes whatever is open, then opens the default output device and
    // makes every attached wave ready. On a server this cannot fail here:
    // the waves go there asynchronously, and a failure leaves them silent.
    // Raises EDirectSoundError "OpenAL cannot be initialized" without a
    // device (a server that took the connection and never answered counts
    // as none), EDXSoundError "Context cannot be made" when the device
    // gives no context (the device is closed again).
    void Initialize();
    // Releases the waves of every attached list, then the device.
    void Finalize();
    // Open: the waves are on the device (on a silent server, held back).
    bool Initialized() const { return m_output != nullptr; }
    // Where the waves play: a server's kind, or None for OpenAL Soft.
    SoundServer Server() const { return m_server; }
    bool OnServer() const { return m_server != SoundServer::None; }
    // Silent: a clock that makes no sound costs the device nothing; on a
    // server nothing of it is left there. Not silent: the waves sound again
    // (a play asked for meanwhile starts as soon as they can). Kept across
    // openings.
    void SetSilent(bool silent);
    // The way of playing the attached waves go to; null while closed.
    SoundOutput* Output() const { return m_output.get(); }
    // On OpenAL Soft: the device sleeps, as it does whenever nothing sounds.
    bool Asleep() const;

signals:
    void Opened();
    void Closing();

private:
    static EarlyDevice OpenDevice();
    static EarlyDevice OpenLibraryDevice();
    static bool RunsGlib();
    void TakeLateDevice();

    SoundServer m_server = SoundServer::None;
    bool m_silent = false;
    std::unique_ptr<SoundOutput> m_output;
    LibraryOutput* m_library = nullptr;
    // Polls for a device still opening on the start-up thread.
    QTimer m_late;
};
