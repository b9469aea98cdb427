#include "ServerTick.h"

#include "ServerOutput.h"
#include "ServerRequest.h"

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/scache.h>
#include <pulse/stream.h>

namespace {

// A play that waited longer than this for the connection belongs to no
// second any more and is dropped.
constexpr std::chrono::milliseconds kStillOnTime{100};
// While no server answers: a try costs a wakeup or two, and a restarted
// server is heard from within this and its own start.
constexpr std::chrono::seconds kRetryEvery{2};
// What the program's end gives a server to take the cached wave off when
// nothing else asked it yet.
constexpr std::chrono::milliseconds kRemoveAtTheEndWithin{250};

// The server's sample format for the wave's layout; invalid for a layout
// no device of ours takes, and for a rate the server does not.
pa_sample_spec SampleLayoutOf(const TWave& wave)
{
    pa_sample_spec layout{PA_SAMPLE_INVALID, wave.SamplesPerSec(), static_cast<std::uint8_t>(wave.Channels())};
    if (wave.IsPlayablePcm())
        layout.format = wave.BitsPerSample() == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    if (!pa_sample_spec_valid(&layout))
        layout.format = PA_SAMPLE_INVALID;
    return layout;
}

void Unref(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

ServerTick::ServerTick(SoundServer server, const TWave& wave, const QByteArray& name, bool silent, ServerOutput* output)
    : m_server(server), m_output(output), m_wave(wave), m_layout(SampleLayoutOf(wave)), m_name(name), m_silent(silent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    QObject::connect(&m_settle, &QTimer::timeout, [this] { Settle(); });
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { Connect(); });
    m_accepted = pa_sample_spec_valid(&m_layout) && !m_wave.WholeFrames().isEmpty();
    if (!m_accepted)
        return;
    // From the event loop: a clock that starts silent says so before it
    // runs, and then never connects at all.
    if (!m_silent)
        m_retry.start(0);
}

ServerTick::~ServerTick()
{
    if (m_output)
        m_output->Forget(this);
    RemoveBeforeTheEnd();
    Disconnect();
    if (m_loop)
        pa_glib_mainloop_free(m_loop);
}

// The sample cache outlives the connection that filled it. Where no answer
// said the removal was done, it is asked now on a connection of its own,
// waited for briefly (there is no event loop any more at the program's end).
void ServerTick::RemoveBeforeTheEnd()
{
    if (!m_cached)
        return;
    const QByteArray name = m_name;
    AskServerAndWait(
        [name](pa_context* context, void* data) {
            return pa_context_remove_sample(context, name.constData(), [](pa_context*, int, void* d) { Answered(d); }, data);
        },
        kRemoveAtTheEndWithin);
}

void ServerTick::Connect()
{
    if (m_silent || m_context || !m_accepted)
        return;
    if (!m_loop)
        m_loop = pa_glib_mainloop_new(nullptr);
    m_broken = false;
    m_context = pa_context_new(pa_glib_mainloop_get_api(m_loop), "Pendral");
    if (!m_context)
        return Broken();
    pa_context_set_state_callback(m_context, OnContextState, this);
    // Never a server of our own starting: the desktop runs its own, or none.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Broken();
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
        // The server went, and its sample cache with it.
        tick.m_cached = false;
        tick.m_removing = false;
        tick.Broken();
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
    m_stream = pa_stream_new(m_context, m_name.constData(), &m_layout, nullptr);
    if (!m_stream)
        return Broken();
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    pa_stream_set_write_callback(m_stream, OnUploadWritable, this);
    if (pa_stream_connect_upload(m_stream, m_wave.WholeFrames().size()) < 0)
        Broken();
}

void ServerTick::OnUploadWritable(pa_stream* stream, std::size_t, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    const QByteArrayView samples = tick.m_wave.WholeFrames();
    if (pa_stream_write(stream, samples.data(), samples.size(), nullptr, 0, PA_SEEK_RELATIVE) < 0 ||
        pa_stream_finish_upload(stream) < 0)
        return tick.Broken();
    // From here the server may hold the wave before this side hears so.
    tick.m_cached = true;
}

void ServerTick::OpenPlayback()
{
    m_stream = pa_stream_new(m_context, "tick", &m_layout, nullptr);
    if (!m_stream)
        return Broken();
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    // Room for a few waves, and playing starts as soon as one whole wave is
    // there: the server waits for nothing more after the uncork.
    const auto bytes = static_cast<std::uint32_t>(m_wave.WholeFrames().size());
    const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), 4 * bytes, bytes, static_cast<std::uint32_t>(-1),
                                static_cast<std::uint32_t>(-1)};
    // No automatic timing updates: nothing here reads the stream's clock.
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_START_CORKED, nullptr, nullptr) < 0)
        Broken();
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
            return tick.Broken();
        tick.CloseStream();
        tick.BecomeReady();
        break;
    case PA_STREAM_FAILED:
        tick.Broken();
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

// Whatever broke, the connection is let go (outside libpulse's callback)
// and, while the wave is to sound, made again after a while.
void ServerTick::Broken()
{
    m_broken = true;
    m_ready = false;
    m_waiting = false;
    m_settle.start();
}

void ServerTick::Settle()
{
    if (m_broken) {
        Disconnect();
        if (!m_silent)
            m_retry.start(kRetryEvery);
    } else if (m_silent && !m_removing) {
        Disconnect();
    }
}

void ServerTick::SetSilent(bool silent)
{
    if (silent == m_silent || !m_accepted)
        return;
    m_silent = silent;
    if (!silent) {
        // A removal still on its way holds the connection; its answer puts
        // the wave back.
        if (!m_removing)
            Connect();
        return;
    }
    m_retry.stop();
    m_ready = false;
    m_waiting = false;
    CloseStream();
    if (m_cached && m_context && !m_broken && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        m_removing = true;
        Unref(pa_context_remove_sample(m_context, m_name.constData(), OnRemoved, this));
        return;
    }
    Disconnect();
}

void ServerTick::Abandon()
{
    m_cached = false;
    Disconnect();
}

void ServerTick::OnRemoved(pa_context*, int, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    tick.m_removing = false;
    tick.m_cached = false;
    if (tick.m_silent)
        tick.m_settle.start();
    else
        tick.Hold();
}

void ServerTick::CloseStream()
{
    m_draining = false;
    m_playedSinceDrain = false;
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    // An upload that is done has ended by itself.
    if (pa_stream_get_state(m_stream) == PA_STREAM_READY || pa_stream_get_state(m_stream) == PA_STREAM_CREATING)
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void ServerTick::Disconnect()
{
    m_settle.stop();
    CloseStream();
    m_ready = false;
    m_removing = false;
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    // A context made again on the loop that served the last one at times
    // never got past connecting (seen on two cores): each connection has a
    // loop of its own.
    pa_glib_mainloop_free(m_loop);
    m_loop = nullptr;
}

void ServerTick::Play(const PlayManner&) noexcept
{
    if (m_silent || !m_context)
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
        Unref(pa_context_play_sample(m_context, m_name.constData(), nullptr, PA_VOLUME_NORM, nullptr, nullptr));
        return;
    }
    const QByteArrayView samples = m_wave.WholeFrames();
    if (pa_stream_write(m_stream, samples.data(), samples.size(), nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
    Unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    if (m_draining)
        m_playedSinceDrain = true;
    else
        Drain();
}

void ServerTick::Drain()
{
    pa_operation* drain = pa_stream_drain(m_stream, OnDrained, this);
    m_draining = drain != nullptr;
    Unref(drain);
}

void ServerTick::OnDrained(pa_stream* stream, int, void* self)
{
    ServerTick& tick = *static_cast<ServerTick*>(self);
    tick.m_draining = false;
    // A play after this drain was asked keeps the stream going until a
    // drain asked after it answers.
    if (tick.m_playedSinceDrain) {
        tick.m_playedSinceDrain = false;
        return tick.Drain();
    }
    Unref(pa_stream_cork(stream, 1, nullptr, nullptr));
}
