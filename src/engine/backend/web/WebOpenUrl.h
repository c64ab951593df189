#pragma once

namespace engine {

/// Makes Application::OpenURL open web addresses in a new tab (no access back to the game's
/// page); anything but http(s) is refused.
void InstallWebOpenUrl();

}  // namespace engine
