/*
 * Turns one request to a sound server into a blocking call on a loop made for it. AskServerAndWait
 * sets up the connection, Wait iterates the loop, and the callbacks record the outcome in a
 * Request on AskServerAndWait's own stack. The ask goes out when the connection turns ready, and
 * Stop ends the loop on an answer, a refusal or the deadline. An abandon ends it through a flag
 * and a wakeup instead.
 */
#include "ServerRequest.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/timeval.h>

#include <atomic>
#include <mutex>

namespace {

struct Request {
    const ServerAsk* ask = nullptr;
    void* result = nullptr;
    pa_mainloop* loop = nullptr;
    bool answered = false;
    bool refused = false;
    bool done = false;
};

// The loops waiting now, so that an abandon from another thread can wake
// them; pa_mainloop_wakeup is the one call on a loop safe from any thread.
std::mutex g_waitingMutex;
std::atomic<bool> g_abandoned{false};
pa_mainloop* g_waiting = nullptr;

void Stop(Request& request)
{
    request.done = true;
    pa_mainloop_quit(request.loop, 0);
}

void OnState(pa_context* context, void* data)
{
    Request& request = *static_cast<Request*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation* asked = (*request.ask)(context, data))
            pa_operation_unref(asked);
        else
            Stop(request);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        request.refused = true;
        Stop(request);
        break;
    default:
        break;
    }
}

void OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data)
{
    Stop(*static_cast<Request*>(data));
}

void Wait(Request& request, pa_context* context, std::chrono::milliseconds within)
{
    pa_mainloop_api* api = pa_mainloop_get_api(request.loop);
    pa_context_set_state_callback(context, OnState, &request);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        request.refused = true;
        return;
    }
    struct timeval until;
    pa_timeval_add(pa_gettimeofday(&until), std::chrono::microseconds(within).count());
    pa_time_event* timeout = api->time_new(api, &until, OnTimeout, &request);
    {
        // Registered before the loop below tests g_abandoned, so an abandon either finds this loop
        // to wake or is seen by that test.
        std::lock_guard lock(g_waitingMutex);
        g_waiting = request.loop;
    }
    while (!request.done && !g_abandoned && pa_mainloop_iterate(request.loop, 1, nullptr) >= 0) {
    }
    {
        // Cleared before the caller frees the loop, so that no abandon wakes a freed one.
        std::lock_guard lock(g_waitingMutex);
        g_waiting = nullptr;
    }
    api->time_free(timeout);
}

} // namespace

void* ResultOf(void* data)
{
    return static_cast<Request*>(data)->result;
}

void Answered(void* data)
{
    Request& request = *static_cast<Request*>(data);
    request.answered = true;
    Stop(request);
}

void AbandonServerRequests()
{
    std::lock_guard lock(g_waitingMutex);
    g_abandoned = true;
    if (g_waiting)
        pa_mainloop_wakeup(g_waiting);
}

ServerAnswer AskServerAndWait(const ServerAsk& ask, std::chrono::milliseconds within, void* result)
{
    if (g_abandoned)
        return ServerAnswer::Silent;
    Request request;
    request.ask = &ask;
    request.result = result;
    request.loop = pa_mainloop_new();
    if (!request.loop)
        return ServerAnswer::NoServer;
    if (pa_context* context = pa_context_new(pa_mainloop_get_api(request.loop), "Pendral")) {
        Wait(request, context, within);
        // Disconnecting moves the context to the terminated state; with OnState still set, that
        // would mark a timed-out request refused and turn Silent into NoServer.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(request.loop);
    // An answer wins over a refusal; a timeout, an abandon or an ask that returned null sets
    // neither flag and gives Silent.
    if (request.answered)
        return ServerAnswer::Answered;
    return request.refused ? ServerAnswer::NoServer : ServerAnswer::Silent;
}
