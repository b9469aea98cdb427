#pragma once

#include "SoundServer.h"

#include <AL/alc.h>

#include <chrono>
#include <optional>

// Opening the default output device takes tens of milliseconds, much of it
// spent waiting on the sound server. Started on a thread at the top of the
// program, it overlaps with loading the window, and the window's sound
// component takes the device where it would have opened it itself, so the
// start-up order and its errors stay the same.

// What the early open found: the desktop's sound server, which then plays
// the tick and no device of the audio library is opened; else the audio
// library's device (null when none could be opened) and its context (null
// when it gave none).
struct EarlyDevice {
    SoundServer Server = SoundServer::None;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
};

// Begins finding the sound server, or else opening the default output
// device and its context, on a thread.
// Call at most once, before any other call into the audio library.
void StartOpeningSoundDevice();

// True once the early open is done, or when none is in flight; waits for
// it at most within.
bool WaitForEarlySoundDevice(std::chrono::milliseconds within);

// Waits for the early open and hands over what it made; nothing when no early
// open was started or it was taken already. The caller owns the result.
std::optional<EarlyDevice> TakeEarlySoundDevice();

// A program ending before the early open is done does not wait for a
// server that is slow to answer: the program's end abandons the request, so
// only an open of the audio library's own device is waited for.
