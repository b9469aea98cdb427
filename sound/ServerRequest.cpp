#include "ServerRequest.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/timeval.h>

namespace {

constexpr pa_usec_t kAnswerWithin = PA_USEC_PER_SEC;

struct Request {
    const ServerAsk* ask = nullptr;
    void* result = nullptr;
    pa_mainloop* loop = nullptr;
    bool answered = false;
    bool done = false;
};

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

void Wait(Request& request, pa_context* context)
{
    pa_mainloop_api* api = pa_mainloop_get_api(request.loop);
    pa_context_set_state_callback(context, OnState, &request);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    struct timeval until;
    pa_timeval_add(pa_gettimeofday(&until), kAnswerWithin);
    pa_time_event* timeout = api->time_new(api, &until, OnTimeout, &request);
    while (!request.done && pa_mainloop_iterate(request.loop, 1, nullptr) >= 0) {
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

bool AskServerAndWait(const ServerAsk& ask, void* result)
{
    Request request;
    request.ask = &ask;
    request.result = result;
    request.loop = pa_mainloop_new();
    if (!request.loop)
        return false;
    if (pa_context* context = pa_context_new(pa_mainloop_get_api(request.loop), "Pendral")) {
        Wait(request, context);
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(request.loop);
    return request.answered;
}
