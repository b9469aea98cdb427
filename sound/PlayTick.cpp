#include "PlayTick.h"

#include "DXSound.h"
#include "DXWaveList.h"

void PlayTick(bool soundOn, TDXWaveList& list) noexcept
{
    try {
        // A server holds nothing for a clock that makes no sound; it gets the
        // wave back at the first second that sounds again.
        if (TDXSound* device = list.DXSound())
            device->SetSilent(!soundOn);
        if (!soundOn)
            return;
        Find(list.Items, QStringLiteral("tick")).Play(false);
    } catch (...) {
        // Nothing about the sound is reported while the clock runs: a missing
        // wave or a device that fails only leaves this second silent.
    }
}
