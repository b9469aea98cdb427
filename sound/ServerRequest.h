#pragma once

#include <functional>

struct pa_context;
struct pa_operation;

// One request to the default sound server on a connection and loop of its
// own, waited for on the calling thread, at most a second; never starts a
// server. ask runs once the connection is ready and returns the request's
// operation (null when it could not be sent), with data as its callback's
// own; the callback finds result with ResultOf(data) and ends the wait with
// Answered(data). False when no server answered.
using ServerAsk = std::function<pa_operation*(pa_context* context, void* data)>;
bool AskServerAndWait(const ServerAsk& ask, void* result = nullptr);
void* ResultOf(void* data);
void Answered(void* data);
