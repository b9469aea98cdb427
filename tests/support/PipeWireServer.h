#pragma once

#include "PrivateSoundServer.h"

// PipeWire of a test's own, as a desktop session runs it: a session bus,
// the PipeWire daemon, WirePlumber as its session manager and its
// PulseAudio service, all in the folder (XDG_RUNTIME_DIR, the bus's socket,
// configuration and state), with a null sink loaded through the PulseAudio
// service. The machine's real devices play no part: WirePlumber's own
// configuration is read, and the null sink is made the default.
class PipeWireServer final : public PrivateSoundServer {
public:
    PipeWireServer();

private:
    void Start() override;
    QString Socket() const override;
    bool WaitForFile(const QString& path);
};
