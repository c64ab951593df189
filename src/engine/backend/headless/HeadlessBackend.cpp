#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Time.h"
#include "engine/input/Screen.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Config config) : config_(config) {
    Screen::SetSize(config_.screenWidth, config_.screenHeight);
    Screen::SetDpi(Screen::kDefaultDpi);
    Input::Reset();
}

bool HeadlessBackend::PollInput() {
    Input::BeginFrame();
    // A lowered resolution request (Screen::SetResolution) simply becomes the new size here.
    const glm::vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (script_) {
        // The frame about to run ends at this game time; events due by then act in it.
        const double frameEnd =
            Time::timeAsDouble() + double(config_.fixedStep) * Time::timeScale();
        script_->Feed(frameEnd, size, tapResolver_);
    } else {
        Input::SetTouches({});
    }
    return true;
}

}  // namespace engine
