#pragma once

#include "SoundErrors.h"
#include "Wave.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "ServerTick.h"

// One named wave of a wave list. While the list's device is open the samples
// sit in one device buffer, put there once; each Play only starts a source
// on that buffer. A source is a copy of the sound: a Play while the previous
// one still sounds starts another copy beside it. On a sound server the
// samples are held there instead (ServerTick), and the server plays them.
class TDXSound;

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
    // once the sound has ended; the program never waits.
    void Play(bool Wait);

    bool Ready() const { return m_buffer != 0 || m_onServer; }
    bool OnServer() const { return m_onServer != nullptr; }
    // The OpenAL sources made so far, in the order they were made.
    std::vector<unsigned> Copies() const;

    // Put on the device as it opens: raises EDirectSoundBufferError
    // "Sound Buffer cannot be made" when the device cannot hold this format
    // or gives no buffer, "Sound Buffer cannot be locked" when the buffer
    // cannot be filled (it then stays, silent). Needs a current context;
    // device, when given, is woken for each Play and let sleep after it.
    // On a device that plays on a server the samples go there, and Wait is
    // not kept (the program never waits).
    void Restore(TDXSound* device = nullptr);
    // Deletes the sources and the buffer before the device closes.
    void Release();

private:
    struct Copy {
        unsigned source;
        std::uint64_t startedAt;
    };

    void HoldOnServer(SoundServer server);
    Copy& NextCopy();
    Copy& NewCopy();
    void WaitUntilEnded(unsigned source) const;

    QPointer<TDXSound> m_device;
    std::unique_ptr<ServerTick> m_onServer;
    unsigned m_buffer = 0;
    bool m_bufferFailed = false;
    std::vector<Copy> m_copies;
    std::uint64_t m_plays = 0;
};

// The items of a wave list; each item keeps its address for its lifetime.
using TWaveCollection = std::vector<std::unique_ptr<TWaveCollectionItem>>;
