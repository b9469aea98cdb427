#include "TickContext.h"

#include <AL/alext.h>

#include <vector>

// Two of the library's defaults serve sounds the clock never makes, and both
// cost it while the device is awake for a tick:
// - The output limiter, a compressor that looks ahead over every sample the
//   mixer writes, whether anything sounds or not, keeps a mix of many loud
//   sounds from clipping. One tick at full level stays below full scale, and
//   the limiter is nearly all of the mixer's work for it: about 1.2 million
//   instructions per tick with it, 50 thousand without.
// - The auxiliary sends feed effects, and the clock makes none; each voice's
//   send state is memory the context clears when it is made.
// A device that does not know either setting is simply not asked. The user's
// own choice in the library's configuration file still wins.
ALCcontext* CreateTickContext(ALCdevice* device)
{
    std::vector<ALCint> attributes;
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX"))
        attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 0});
    attributes.push_back(0);
    return alcCreateContext(device, attributes.data());
}
