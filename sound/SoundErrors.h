#pragma once

#include "Exception.h"

// The sound layer's failures, one class each so that the device opening can
// absorb the ones that only leave the clock silent and let the rest escape.

// The device cannot be opened; everything derived from it leaves the program
// running without sound.
PENDRAL_DECLARE_ERROR(EDirectSoundError, Exception);
// A wave's samples cannot be put on the open device.
PENDRAL_DECLARE_ERROR(EDirectSoundBufferError, EDirectSoundError);
// The device opened but cannot be used; this one ends the start-up.
PENDRAL_DECLARE_ERROR(EDXSoundError, Exception);
// A wave looked up by a name the list does not hold.
PENDRAL_DECLARE_ERROR(EWaveCollectionError, Exception);
// A wave image that is not a RIFF WAVE file.
PENDRAL_DECLARE_ERROR(EWaveStreamError, Exception);

// Raises EDirectSoundBufferError "Sound Buffer cannot be <what>" (made,
// locked, played).
[[noreturn]] void RaiseBufferError(const char* what);
