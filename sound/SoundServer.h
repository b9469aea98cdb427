#pragma once

// The desktop's sound server, when one answers: PulseAudio itself, or
// PipeWire through its PulseAudio service. Both speak libpulse's protocol,
// but what costs them least per tick differs (see ServerTick). Unanswered:
// a server took the connection and said nothing, as a wedged one does; the
// audio library would wait on it too (its ALSA and PulseAudio ways lead to
// the same socket), so the clock then runs silent.
enum class SoundServer { None, PulseAudio, PipeWire, Unanswered };

// Asks the default server (PULSE_SERVER, else the user's own socket) who it
// is, waiting at most a second, and never starts one. None also when
// ALSOFT_DRIVERS is set: whoever set it chose the audio library's own output.
// Blocks: made for the start-up thread that opens the sound device.
SoundServer FindSoundServer();
