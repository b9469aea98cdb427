#pragma once

#include "SoundOutput.h"
#include "SoundServer.h"

#include <QByteArray>
#include <QObject>

#include <vector>

class ServerTick;

// The desktop's sound server as the way of playing: each wave held there by
// a ServerTick. A silent clock holds nothing on the server at all. The
// program's end takes the waves off the server while its event loop can
// still carry the requests out, waiting for the server a moment at most.
class ServerOutput final : public QObject, public SoundOutput {
public:
    ServerOutput(SoundServer server, bool silent);
    ~ServerOutput() override;

    void Hold(const TWave& wave, std::unique_ptr<HeldWave>& held) override;
    void SetSilent(bool silent) override;

    // Called by each tick as it goes.
    void Forget(ServerTick* tick);

private:
    void EndOfProgram();

    SoundServer m_server;
    bool m_silent;
    // Names in the sample cache are the server's, shared by every client:
    // this run's own part keeps apart clocks of equal process ids (in
    // other PID namespaces, or on other hosts of a network server).
    QByteArray m_runName;
    int m_held = 0;
    std::vector<ServerTick*> m_ticks;
};
