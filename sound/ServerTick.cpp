#include "ServerTick.h"

#include "ServerRequest.h"

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/scache.h>
#include <pulse/stream.h>

#include <cstdio>

#include <unistd.h>

namespace {

// A play that waited longer than this for the connection belongs to no
// second any more and is dropped.
constexpr std::chrono::milliseconds kStillOnTime{100};

// The server's sample format for plain PCM of one or two channels at 8 or
// 16 bits, the formats the wave reader's other device takes too; invalid
// for anything else.
pa_sample_spec SampleLayoutOf(const TWave& wave)
{
    pa_sample_spec layout{PA_SAMPLE_INVALID, wave.SamplesPerSec(), static_cast<std::uint8_t>(wave.Channels())};
    constexpr std::uint16_t kPcm = 1;
    if (wave.FormatTag() == kPcm && wave.BitsPerSample() == 8)
        layout.format = PA_SAMPLE_U8;
    else if (wave.FormatTag() == kPcm && wave.BitsPerSample() == 16)
        layout.format = PA_SAMPLE_S16LE;
    if (layout.channels < 1 || layout.channels > 2 || !pa_sample_spec_valid(&layout))
        layout.format = PA_SAMPLE_INVALID;
    return layout;
}

// Whole sample frames only: a stray byte at the end of the data is no sample.
std::size_t WholeFrames(const TWave& wave, const pa_sample_spec& layout)
{
    const std::size_t frame = pa_frame_size(&layout);
    return static_cast<std::size_t>(wave.Samples.size()) / frame * frame;
}

void OnRemoved(pa_context*, int, void* data)
{
    Answered(data);
}

} // namespace

ServerTick::ServerTick(SoundServer server, const TWave& wave) : m_server(server), m_wave(wave)
{
    const pa_sample_spec layout = SampleLayoutOf(wave);
    if (!pa_sample_spec_valid(&layout) || WholeFrames(wave, layout) == 0 || server == SoundServer::None)
        return;
    // One name per process: two clocks on one server keep a wave each.
    std::snprintf(m_sampleName, sizeof m_sampleName, "pendral-tick-%ld", static_cast<long>(getpid()));
    m_loop = pa_glib_mainloop_new(nullptr);
    m_context = m_loop ? pa_context_new(pa_glib_mainloop_get_api(m_loop), "Pendral") : nullptr;
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, OnContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Fail();
}

ServerTick::~ServerTick()
{
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_glib_mainloop_free(m_loop);
    // The sample cache outlives the connection that filled it. The removal
    // is waited for (a local round trip), so it is done also at the
    // program's end, when no event loop runs any more.
    if (m_uploadSent) {
        const char* name = m_sampleName;
        AskServerAndWait([name](pa_context* context, void* data) {
            return pa_context_remove_sample(context, name, OnRemoved, data);
        });
    }
}

void ServerTick::OnContextState(pa_context* context, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        tick.Hold();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        tick.Fail();
        break;
    default:
        break;
    }
}

void ServerTick::Hold()
{
    if (m_server == SoundServer::PipeWire)
        OpenPlayback();
    else
        Upload();
}

void ServerTick::Upload()
{
    const pa_sample_spec layout = SampleLayoutOf(m_wave);
    m_stream = pa_stream_new(m_context, m_sampleName, &layout, nullptr);
    if (!m_stream)
        return Fail();
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    pa_stream_set_write_callback(m_stream, OnUploadWritable, this);
    if (pa_stream_connect_upload(m_stream, WholeFrames(m_wave, layout)) < 0)
        Fail();
}

void ServerTick::OnUploadWritable(pa_stream* stream, std::size_t, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    const std::size_t bytes = WholeFrames(tick.m_wave, SampleLayoutOf(tick.m_wave));
    if (pa_stream_write(stream, tick.m_wave.Samples.constData(), bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0 ||
        pa_stream_finish_upload(stream) < 0)
        return tick.Fail();
    // From here the server may hold the wave before this side hears so.
    tick.m_uploadSent = true;
}

void ServerTick::OpenPlayback()
{
    const pa_sample_spec layout = SampleLayoutOf(m_wave);
    m_stream = pa_stream_new(m_context, "tick", &layout, nullptr);
    if (!m_stream)
        return Fail();
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    // Room for a few waves, and playing starts as soon as one whole wave is
    // there: the server waits for nothing more after the uncork.
    const auto bytes = static_cast<std::uint32_t>(WholeFrames(m_wave, layout));
    const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), 4 * bytes, bytes, static_cast<std::uint32_t>(-1),
                                static_cast<std::uint32_t>(-1)};
    // No automatic timing updates: nothing here reads the stream's clock.
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_START_CORKED, nullptr, nullptr) < 0)
        Fail();
}

void ServerTick::OnStreamState(pa_stream* stream, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // The playback stream is ready to play; an upload is done only when
        // the server has taken the whole wave and ended the stream.
        if (tick.m_server == SoundServer::PipeWire)
            tick.BecomeReady();
        break;
    case PA_STREAM_TERMINATED:
        if (tick.m_server == SoundServer::PipeWire)
            return tick.Fail();
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        tick.m_stream = nullptr;
        tick.BecomeReady();
        break;
    case PA_STREAM_FAILED:
        tick.Fail();
        break;
    default:
        break;
    }
}

void ServerTick::BecomeReady()
{
    m_ready = true;
    if (m_waiting && std::chrono::steady_clock::now() - m_askedAt <= kStillOnTime)
        Start();
    m_waiting = false;
}

void ServerTick::Fail()
{
    m_failed = true;
    m_ready = false;
    m_waiting = false;
}

void ServerTick::Play() noexcept
{
    if (m_failed || !m_context)
        return;
    if (!m_ready) {
        // Asked once a second at most; the latest ask is the one to keep.
        m_waiting = true;
        m_askedAt = std::chrono::steady_clock::now();
        return;
    }
    Start();
}

void ServerTick::Start()
{
    if (m_server != SoundServer::PipeWire) {
        // The server mixes a copy of the cached wave in by itself, beside any
        // copy still sounding.
        if (pa_operation* play = pa_context_play_sample(m_context, m_sampleName, nullptr, PA_VOLUME_NORM, nullptr, nullptr))
            pa_operation_unref(play);
        return;
    }
    const std::size_t bytes = WholeFrames(m_wave, SampleLayoutOf(m_wave));
    if (pa_stream_write(m_stream, m_wave.Samples.constData(), bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
    if (pa_operation* uncork = pa_stream_cork(m_stream, 0, nullptr, nullptr))
        pa_operation_unref(uncork);
    if (pa_operation* drain = pa_stream_drain(m_stream, OnDrained, this)) {
        ++m_drainsAsked;
        pa_operation_unref(drain);
    }
}

void ServerTick::OnDrained(pa_stream* stream, int, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    // A play after this drain was asked keeps the stream going until its own
    // drain answers.
    if (++tick.m_drainsAnswered != tick.m_drainsAsked)
        return;
    if (pa_operation* cork = pa_stream_cork(stream, 1, nullptr, nullptr))
        pa_operation_unref(cork);
}
