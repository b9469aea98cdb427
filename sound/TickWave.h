#pragma once

class TDXWaveList;

// Adds the item "tick" (not looped, no limit on copies) read from the
// program's resource ":/assets/tick.wav". Raises EWaveStreamError when the
// resource is not a RIFF WAVE image.
void LoadTickWave(TDXWaveList& list);
