// When the server hears of each tick: subscribes to the server's sink-input
// events (a new one for each play from the sample cache, a change for each
// uncork of a stream) for the given seconds and prints how far after the
// wall clock's whole second each came, in milliseconds, at the median and
// at the most. bench/idle.sh runs it beside the clock on its servers; the
// event's own way to this client adds well under a millisecond.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct Watch {
    pa_mainloop* loop = nullptr;
    // The first event of each second, by the nearest whole second; the
    // second the watch began in is left out, as its first event may be the
    // end of a tick that started before.
    long long began = 0;
    std::map<long long, double> firsts;
};

void OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data)
{
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK_INPUT || kind == PA_SUBSCRIPTION_EVENT_REMOVE)
        return;
    auto& watch = *static_cast<Watch*>(data);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    const long long second = std::llround(ms / 1000.0);
    // A stream's cork after its tick is a change too, later in the second.
    if (second > watch.began)
        watch.firsts.emplace(second, ms - 1000.0 * second);
}

void OnState(pa_context* context, void* data)
{
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        static_cast<Watch*>(data)->began = std::llround(std::chrono::duration<double>(now).count());
        pa_context_set_subscribe_callback(context, OnEvent, data);
        pa_operation_unref(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
    } else if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        pa_mainloop_quit(static_cast<Watch*>(data)->loop, 1);
    }
}

void OnEnd(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data)
{
    pa_mainloop_quit(static_cast<Watch*>(data)->loop, 0);
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    Watch watch;
    watch.loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(watch.loop);
    pa_context* context = pa_context_new(api, "bench_tick_offset");
    pa_context_set_state_callback(context, OnState, &watch);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return 1;
    struct timeval end;
    pa_timeval_add(pa_gettimeofday(&end), static_cast<pa_usec_t>(seconds) * PA_USEC_PER_SEC);
    api->time_new(api, &end, OnEnd, &watch);
    int result = 0;
    pa_mainloop_run(watch.loop, &result);
    std::vector<double> offsets;
    for (const auto& [second, offset] : watch.firsts)
        offsets.push_back(offset);
    if (offsets.empty()) {
        std::printf("no tick heard\n");
        return result;
    }
    std::sort(offsets.begin(), offsets.end());
    std::printf("%zu ticks, %+.1f ms after the second at the median, %+.1f at the most\n", offsets.size(),
                offsets[offsets.size() / 2], offsets.back());
    return result;
}
