#pragma once

#include <AL/alc.h>

#include <optional>

// Opening the default output device takes tens of milliseconds, much of it
// spent waiting on the sound server. Started on a thread at the top of the
// program, it overlaps with loading the window, and the window's sound
// component takes the device where it would have opened it itself, so the
// start-up order and its errors stay the same.

// What the early open made: the device (null when none could be opened) and
// its context (null when it gave none).
struct EarlyDevice {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
};

// Begins opening the default output device and its context on a thread.
// Call at most once, before any other call into the audio library.
void StartOpeningSoundDevice();

// Waits for the early open and hands over what it made; nothing when no early
// open was started or it was taken already. The caller owns the result.
std::optional<EarlyDevice> TakeEarlySoundDevice();
