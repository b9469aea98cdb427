#include "QuietAudio.h"

#include <cstdlib>

#include <dlfcn.h>

namespace {

// libasound's error handler takes printf-style arguments; this one drops them.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// OpenAL Soft loads libasound itself and leaves its error printer in place,
// which prints a dozen lines when there is no sound card. Loading the same
// library first lets us replace the printer in the one copy both share; the
// handle is kept open so the replacement stays for the life of the process.
void QuietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(DropAlsaMessage);
}

} // namespace

void QuietAudioLibraries()
{
    static const bool done = [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        QuietAlsa();
        return true;
    }();
    (void)done;
}
