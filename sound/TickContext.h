#pragma once

#include <AL/alc.h>

// Makes the context the tick plays in on an open device; null when the device
// gives none. The caller owns the result.
ALCcontext* CreateTickContext(ALCdevice* device);
