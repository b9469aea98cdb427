#pragma once

#include "PrivateSoundServer.h"

// PulseAudio of a test's own: no configuration of the machine's (-n), only
// a null sink and the native protocol on the folder's socket, with
// anonymous access; it never exits by itself. As root it warns and runs.
// A silent stream of the fixture's own keeps the sink's monitor prompt.
class PulseAudioServer final : public PrivateSoundServer {
public:
    PulseAudioServer();

private:
    void Start() override;
    QString Socket() const override;
};
