#pragma once

#include "SoundOutput.h"
#include "SoundServer.h"

#include <pulse/sample.h>

#include <QByteArray>
#include <QTimer>

class ServerOutput;

#include <chrono>

struct pa_context;
struct pa_glib_mainloop;
struct pa_stream;

// One wave held on the desktop's sound server through libpulse, on the GUI
// thread's GLib context (Qt's event dispatcher runs it; no thread of its
// own), on a connection of its own. It holds the least the server needs,
// as measured on each:
// - PulseAudio: the wave sits in the server's sample cache, uploaded once;
//   each play is one request, and the server mixes it in by itself.
// - PipeWire: its sample cache makes a stream per play, dearer than one
//   stream of our own. That stream stays corked (paused) between plays and
//   asks for no timing updates: each play writes the wave, uncorks, and
//   corks again once the server has played it out.
// Nothing here waits for the server: connecting, uploading and removing
// are asked and go on as it answers. A play asked for before the wave is
// there starts once it is, unless that came too late for its second. A
// connection that breaks (the server restarts, or goes) is tried again
// every two seconds while the wave is to sound.
class ServerTick final : public HeldWave {
public:
    // name: the wave's name in the sample cache, unique to the run; output,
    // told when the tick goes.
    ServerTick(SoundServer server, const TWave& wave, const QByteArray& name, bool silent, ServerOutput* output);
    ~ServerTick() override;
    ServerTick(const ServerTick&) = delete;
    ServerTick& operator=(const ServerTick&) = delete;

    // False for a wave format the server cannot take (it then holds
    // nothing and never connects).
    bool Accepted() const { return m_accepted; }
    void Play(const PlayManner& manner) noexcept override;
    // Silent: the stream goes at once; the cached wave is asked off the
    // server, and the connection closes once the server has answered.
    void SetSilent(bool silent);
    // Silent, and nothing of it is left on the server as far as it knows.
    bool Settled() const { return m_silent && !m_context; }
    // Closes the connection without waiting for the removal asked on it:
    // the request went out while the event loop ran, and a stalled server
    // carries it out when it resumes, the connection closed or not.
    void Abandon();
    // The output went first.
    void Orphan() { m_output = nullptr; }

private:
    static void OnContextState(pa_context* context, void* self);
    static void OnUploadWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    static void OnRemoved(pa_context* context, int success, void* self);
    void Connect();
    void Hold();
    void Upload();
    void OpenPlayback();
    void BecomeReady();
    void Broken();
    void Settle();
    void CloseStream();
    void Disconnect();
    void Start();
    void Drain();
    void RemoveBeforeTheEnd();

    SoundServer m_server;
    ServerOutput* m_output;
    TWave m_wave;
    pa_sample_spec m_layout{};
    QByteArray m_name;
    bool m_accepted = false;
    bool m_silent;
    pa_glib_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;   // the upload, or the PipeWire playback stream
    // The wave may sit in the sample cache (its upload was finished), and
    // its removal is asked and not yet answered.
    bool m_cached = false;
    bool m_removing = false;
    bool m_broken = false;
    bool m_ready = false;
    // A play asked for before the wave was ready, and when.
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_askedAt;
    // One drain at a time: servers answer only the last of drains asked back
    // to back. A play after the drain was asked asks one more once it ends.
    bool m_draining = false;
    bool m_playedSinceDrain = false;
    // The teardown that must not run inside libpulse's own callbacks, and
    // the next connection after a break.
    QTimer m_settle;
    QTimer m_retry;
};
