#pragma once

namespace engine {

/// Makes Application::OpenURL open addresses with SDL_OpenURL (the desktop browser).
void InstallSdlOpenUrl();

}  // namespace engine
