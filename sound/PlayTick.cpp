#include "PlayTick.h"

#include "DXWaveList.h"

void PlayTick(bool soundOn, TDXWaveList& list) noexcept
{
    try {
        if (!soundOn)
            return;
        Find(list.Items, QStringLiteral("tick")).Play(false);
    } catch (...) {
        // Nothing about the sound is reported while the clock runs: a missing
        // wave or a device that fails only leaves this second silent.
    }
}
