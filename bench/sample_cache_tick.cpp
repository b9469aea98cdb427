// The reference for the clock's cost to a sound server: the least a client
// can ask of one per second. It uploads the program's tick into the
// server's sample cache once, then asks the server to play it at each new
// second, on libpulse's own loop, and does nothing else. bench/idle.sh runs
// it beside the clock on the same server.
#include "Wave.h"

#include <QFile>

#include <pulse/pulseaudio.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kSample = "bench-sample-cache-tick";

struct Reference {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    TWave tick;
};

void NextSecond(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data)
{
    auto& reference = *static_cast<Reference*>(data);
    if (pa_operation* play = pa_context_play_sample(reference.context, kSample, nullptr, PA_VOLUME_NORM, nullptr, nullptr))
        pa_operation_unref(play);
    struct timeval next;
    pa_gettimeofday(&next);
    next.tv_sec += 1;
    next.tv_usec = 0;
    api->time_restart(event, &next);
}

void Uploaded(pa_stream* stream, void* data)
{
    if (pa_stream_get_state(stream) != PA_STREAM_TERMINATED)
        return;
    auto& reference = *static_cast<Reference*>(data);
    pa_mainloop_api* api = pa_mainloop_get_api(reference.loop);
    struct timeval first;
    pa_gettimeofday(&first);
    api->time_new(api, &first, NextSecond, data);
}

void Writable(pa_stream* stream, std::size_t, void* data)
{
    const TWave& tick = static_cast<Reference*>(data)->tick;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_write(stream, tick.Samples.constData(), tick.Samples.size(), nullptr, 0, PA_SEEK_RELATIVE);
    pa_stream_finish_upload(stream);
}

void ContextState(pa_context* context, void* data)
{
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        pa_mainloop_quit(static_cast<Reference*>(data)->loop, 1);
    if (state != PA_CONTEXT_READY)
        return;
    const TWave& tick = static_cast<const Reference*>(data)->tick;
    const pa_sample_spec layout{PA_SAMPLE_S16LE, tick.SamplesPerSec(), static_cast<std::uint8_t>(tick.Channels())};
    pa_stream* upload = pa_stream_new(context, kSample, &layout, nullptr);
    pa_stream_set_state_callback(upload, Uploaded, data);
    pa_stream_set_write_callback(upload, Writable, data);
    pa_stream_connect_upload(upload, tick.Samples.size());
}

} // namespace

int main()
{
    Reference reference;
    QFile resource(QStringLiteral(":/assets/tick.wav"));
    if (!resource.open(QIODevice::ReadOnly))
        return 1;
    reference.tick = ReadWave(resource.readAll());
    reference.loop = pa_mainloop_new();
    reference.context = pa_context_new(pa_mainloop_get_api(reference.loop), "bench_sample_cache_tick");
    pa_context_set_state_callback(reference.context, ContextState, &reference);
    if (pa_context_connect(reference.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return 1;
    int result = 0;
    pa_mainloop_run(reference.loop, &result);
    std::fprintf(stderr, "bench_sample_cache_tick: the server went away\n");
    return result;
}
