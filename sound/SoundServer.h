#pragma once

// The desktop's sound server, when one answers: PulseAudio itself, or
// PipeWire through its PulseAudio service. Both speak libpulse's protocol,
// but what costs them least per tick differs (see ServerTick).
enum class SoundServer { None, PulseAudio, PipeWire };

// Asks the default server (PULSE_SERVER, else the user's own socket) who it
// is, waiting at most a second, and never starts one. None also when
// ALSOFT_DRIVERS is set: whoever set it chose the audio library's own output.
// Blocks: made for the start-up thread that opens the sound device.
SoundServer FindSoundServer();
