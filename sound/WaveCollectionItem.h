#pragma once

#include "SoundErrors.h"
#include "SoundOutput.h"
#include "Wave.h"

#include <QString>

#include <memory>
#include <vector>

class TDXSound;

// One named wave of a wave list. While the list's device is open the wave
// is held by the device's way of playing (its SoundOutput): on OpenAL Soft
// in one device buffer, where each Play starts a copy of the sound beside
// any still sounding; on a sound server there, and the server plays it.
class TWaveCollectionItem {
public:
    TWaveCollectionItem() = default;
    ~TWaveCollectionItem();
    TWaveCollectionItem(const TWaveCollectionItem&) = delete;
    TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

    QString Name;
    bool Looped = false;
    // 0: any number of copies may sound at once; n > 0: once n copies exist
    // and all still sound, the oldest one starts over.
    int MaxPlayingCount = 0;
    TWave Wave;

    // Starts the sound from its beginning, waking the device for it. Does
    // nothing when the item is not ready (no open device, or no samples) or
    // its device will not wake; raises EDirectSoundBufferError
    // when the device could not take the samples. With Wait the call returns
    // once the sound has ended; a server never waits, and the program never
    // asks it to.
    void Play(bool Wait);

    bool Ready() const { return m_held != nullptr; }
    // The OpenAL sources made so far, in the order they were made.
    std::vector<unsigned> Copies() const;

    // Puts the wave on device as it opens: raises EDirectSoundBufferError
    // "Sound Buffer cannot be made" when the device cannot hold this format,
    // "Sound Buffer cannot be locked" when the samples do not go in (the
    // wave then stays, silent).
    void Restore(TDXSound* device);
    // Lets go of the wave before the device closes.
    void Release();

private:
    std::unique_ptr<HeldWave> m_held;
    bool m_holdFailed = false;
};

// The items of a wave list; each item keeps its address for its lifetime.
using TWaveCollection = std::vector<std::unique_ptr<TWaveCollectionItem>>;
