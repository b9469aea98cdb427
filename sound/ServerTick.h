#pragma once

#include "SoundServer.h"
#include "Wave.h"

#include <chrono>
#include <cstdint>

struct pa_context;
struct pa_glib_mainloop;
struct pa_stream;

// One wave held on the desktop's sound server through libpulse, on the GUI
// thread's GLib context (Qt's event dispatcher runs it; no thread of its
// own). It holds the least the server needs, as measured on each:
// - PulseAudio: the wave sits in the server's sample cache, uploaded once;
//   each play is one request, and the server mixes it in by itself.
// - PipeWire: its sample cache makes a stream per play, dearer than one
//   stream of our own. That stream stays corked (paused) between plays and
//   asks for no timing updates: each play writes the wave, uncorks, and
//   corks again once the server has played it out.
// Connecting and uploading are asynchronous; a play asked for meanwhile
// starts once the wave is ready, unless that came too late for its second.
// Any failure leaves the wave silent. Destroying it takes the wave off the
// server and closes the connection.
class ServerTick {
public:
    ServerTick(SoundServer server, const TWave& wave);
    ~ServerTick();
    ServerTick(const ServerTick&) = delete;
    ServerTick& operator=(const ServerTick&) = delete;

    // False for a wave format the server cannot take (the object then
    // holds nothing).
    bool Accepted() const { return m_context != nullptr; }
    void Play() noexcept;

private:
    static void OnContextState(pa_context* context, void* self);
    static void OnUploadWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    void Hold();
    void Upload();
    void OpenPlayback();
    void BecomeReady();
    void Fail();
    void Start();

    SoundServer m_server;
    TWave m_wave;
    pa_glib_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;   // the upload, or the PipeWire playback stream
    char m_sampleName[48] = {};
    bool m_uploadSent = false;
    bool m_ready = false;
    bool m_failed = false;
    // A play asked for before the wave was ready, and when.
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_askedAt;
    // Drains answer in the order they were asked: the stream corks again
    // only once the one asked after the last play has answered.
    std::uint64_t m_drainsAsked = 0;
    std::uint64_t m_drainsAnswered = 0;
};
