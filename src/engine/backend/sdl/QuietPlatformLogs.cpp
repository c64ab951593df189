#include "engine/backend/sdl/QuietPlatformLogs.h"

#include <dlfcn.h>

namespace engine {
namespace {

// The shape of ALSA's error handler: file, line, function, error number, printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void DropAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietPlatformLogs() {
    // SDL loads ALSA by its soname at run time; loading it first gives SDL this same instance,
    // already quiet. It stays loaded so the handler stays valid.
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set =
            reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&DropAlsaDiagnostic);
}

}  // namespace engine
