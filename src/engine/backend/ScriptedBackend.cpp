/*
 * Polls the real window, then feeds scripted input on top; only the window can end the run.
 */
#include "engine/backend/ScriptedBackend.h"

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool ScriptedBackend::PollInput() {
    const bool open = window_.PollInput();
    if (script_) {
        const glm::vec2 size{static_cast<float>(Screen::width()),
                             static_cast<float>(Screen::height())};
        // Game time at the end of the coming frame: at 2.0 s, a 0.02 step at half speed gives
        // 2.01.
        const double frameEnd = Time::timeAsDouble() + double(dt_) * Time::timeScale();
        script_->Feed(frameEnd, size, [this](const std::string& name) {
            return scene_ ? EventSystem::FindTapPoint(*scene_, name) : std::nullopt;
        });
    }
    return open;
}

}  // namespace engine
