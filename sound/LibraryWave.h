#pragma once

#include "SoundOutput.h"

#include <cstdint>
#include <vector>

class LibraryOutput;

// One wave on the audio library's device: the samples in one device buffer,
// put there once; each play only starts a source on that buffer. A source
// is a copy of the sound: a play while the previous one still sounds starts
// another copy beside it. The device is woken for each play and let sleep
// after it.
class LibraryWave final : public HeldWave {
public:
    // Makes the buffer; raises "Sound Buffer cannot be made" for a format
    // the device cannot hold or when it gives no buffer. Needs the device's
    // context current.
    LibraryWave(const TWave& wave, LibraryOutput& device);
    ~LibraryWave() override;
    LibraryWave(const LibraryWave&) = delete;
    LibraryWave& operator=(const LibraryWave&) = delete;

    // Puts the samples into the buffer; raises "Sound Buffer cannot be
    // locked" when they do not go in (the buffer then stays, silent).
    void Fill();
    void Play(const PlayManner& manner) override;
    // The sources made so far, in the order they were made.
    std::vector<unsigned> Copies() const;

private:
    struct Copy {
        unsigned source;
        std::uint64_t startedAt;
    };

    Copy& NextCopy(int maxPlayingCount);
    Copy& NewCopy();
    void WaitUntilEnded(unsigned source) const;

    TWave m_wave;
    LibraryOutput& m_device;
    unsigned m_buffer = 0;
    std::vector<Copy> m_copies;
    std::uint64_t m_plays = 0;
};
