/*
 * Puts one blocking question to the sound server and tells the two kinds apart by whether the
 * reported name contains "PipeWire".
 */
#include "SoundServer.h"

#include "ServerRequest.h"

#include <pulse/introspect.h>

#include <cstdlib>
#include <cstring>

namespace {

void OnServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    // Without a name the result stays None, yet the wait still ends as answered.
    if (info && info->server_name) {
        *static_cast<SoundServer*>(ResultOf(data)) =
            std::strstr(info->server_name, "PipeWire") ? SoundServer::PipeWire : SoundServer::PulseAudio;
    }
    Answered(data);
}

} // namespace

SoundServer FindSoundServer()
{
    if (std::getenv("ALSOFT_DRIVERS"))
        return SoundServer::None;
    SoundServer found = SoundServer::None;
    const ServerAnswer answer = AskServerAndWait(
        [](pa_context* context, void* data) { return pa_context_get_server_info(context, OnServerInfo, data); },
        std::chrono::seconds(1), &found);
    // A refused connection leaves found at None.
    return answer == ServerAnswer::Silent ? SoundServer::Unanswered : found;
}
