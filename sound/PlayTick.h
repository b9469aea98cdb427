#pragma once

class TDXWaveList;

// The tick step of the timer handler, run once for every new second before
// the display is asked whether it can draw: plays the wave "tick" of list
// without waiting, when soundOn; on a sound server, a clock that does not
// sound lets go of what it held there. Never raises and never waits; a
// second without a tick is better than a second without a frame.
void PlayTick(bool soundOn, TDXWaveList& list) noexcept;
