#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/InputScript.h"

namespace engine {

/// A window run driven like a headless one: the script's events on top of the window's own
/// input, and a fixed time step, so that a frame at a game time shows the same moment on
/// every machine however fast it draws.
class ScriptedBackend final : public Backend {
  public:
    ScriptedBackend(Backend& window, std::optional<InputScript> script, float dt)
        : window_(window), script_(std::move(script)), dt_(dt) {}

    /// Where `tap NAME` presses: the scene whose UI is searched.
    void SetScene(const Scene* scene) { scene_ = scene; }

    bool PollInput() override;
    float FrameSeconds() override { return dt_; }
    void Present(Scene& scene) override { window_.Present(scene); }

  private:
    Backend& window_;
    std::optional<InputScript> script_;
    float dt_;
    const Scene* scene_ = nullptr;
};

}  // namespace engine
