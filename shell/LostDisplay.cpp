#include "LostDisplay.h"

#include "ErrorGuard.h"
#include "WindowSystem.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <xcb/xcb.h>

namespace {

std::function<void()> g_lastSteps;
xcb_connection_t* g_connection = nullptr;

void Say(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void RunLastSteps()
{
    if (!g_lastSteps)
        return;
    const std::function<void()> steps = std::move(g_lastSteps);
    g_lastSteps = nullptr;
    ReportErrorsOnStandardError();
    try {
        steps();
    } catch (const std::exception& error) {
        PrintException(error);
    } catch (...) {
        Say("pendral: the setting could not be stored.\n");
    }
    if (g_connection && xcb_connection_has_error(g_connection))
        Say("pendral: the connection to the display was lost\n");
}

} // namespace

void KeepOnLostDisplay(std::function<void()> lastSteps)
{
    // Registered at the first call, late in the start-up, so that it runs
    // before the toolkit's own statics made until then are torn down.
    static const bool registered = std::atexit(RunLastSteps) == 0;
    if (!registered)
        return;
    g_connection = ToolkitXcbConnection();
    g_lastSteps = std::move(lastSteps);
}

void ForgetLostDisplay()
{
    g_lastSteps = nullptr;
}
