#pragma once

#include "Wave.h"

#include <memory>

// How a wave is asked to sound. A server plays the tick as it is: once,
// beside any copy still sounding, and never waits.
struct PlayManner {
    bool Looped = false;
    int MaxPlayingCount = 0;   // 0: no limit of copies sounding at once
    bool Wait = false;         // return once the sound has ended
};

// One wave as a way of playing holds it.
class HeldWave {
public:
    virtual ~HeldWave() = default;
    // Plays it now, without waiting unless the manner asks; never raises
    // for a sound that only stays silent. Raises EDirectSoundBufferError
    // "Sound Buffer cannot be played" when the device refused the start.
    virtual void Play(const PlayManner& manner) = 0;
};

// One way of playing the waves of the sound device, chosen once as the
// device opens (TDXSound): the desktop's sound server (ServerOutput) or the
// audio library's own device (LibraryOutput).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Holds wave in held. Raises EDirectSoundBufferError "Sound Buffer
    // cannot be made" when this way cannot take its format (held stays
    // empty), "... cannot be locked" when the samples could not go in
    // (held then plays silence).
    virtual void Hold(const TWave& wave, std::unique_ptr<HeldWave>& held) = 0;
    // Silent: the held waves cost the device nothing and do not sound;
    // back: they sound again, a play asked for meanwhile as soon as it can.
    virtual void SetSilent(bool silent) = 0;
};
