#pragma once

#include "SoundErrors.h"

#include <QObject>

#include <AL/alc.h>

// The sound device of the main window: the default output of OpenAL Soft,
// opened shared with other programs. It sounds whatever window has the focus,
// since OpenAL ties its output to no window. Wave lists attached to it put
// their samples on the device when it opens and take them off before it
// closes.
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
    // makes every attached wave ready. Raises EDirectSoundError "OpenAL cannot
    // be initialized" without a device, EDXSoundError "Context cannot be made"
    // when the device gives no context (the device is closed again).
    void Initialize();
    // Releases the waves of every attached list, then the device.
    void Finalize();
    bool Initialized() const { return m_context != nullptr; }

signals:
    void Opened();
    void Closing();

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};
