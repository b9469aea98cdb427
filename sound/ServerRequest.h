#pragma once

#include <chrono>
#include <functional>

struct pa_context;
struct pa_operation;

// One request to the default sound server on a connection and loop of its
// own, waited for on the calling thread at most within; never starts a
// server. ask runs once the connection is ready and returns the request's
// operation (null when it could not be sent), with data as its callback's
// own; the callback finds result with ResultOf(data) and ends the wait with
// Answered(data).
using ServerAsk = std::function<pa_operation*(pa_context* context, void* data)>;
enum class ServerAnswer {
    Answered,
    NoServer,   // nobody listens, or the connection was refused or broke
    Silent,     // a connection was taken, and no answer came in time
};
ServerAnswer AskServerAndWait(const ServerAsk& ask, std::chrono::milliseconds within, void* result = nullptr);
void* ResultOf(void* data);
void Answered(void* data);

// Ends every wait in progress or to come at once, from any thread: the
// program is ending and waits for no server any more.
void AbandonServerRequests();
