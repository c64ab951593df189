/*
 * Routes the application's URL requests to SDL, whose zero result means success.
 */
#include "engine/backend/sdl/SdlOpenUrl.h"

#include <SDL.h>

#include "engine/platform/Application.h"

namespace engine {

void InstallSdlOpenUrl() {
    Application::SetOpenUrlHook(
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
}

}  // namespace engine
