#pragma once

#include <optional>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/InputScript.h"

namespace engine {

/// Runs the game with no window and no sound device: a fixed time step and scripted input.
class HeadlessBackend final : public Backend {
  public:
    struct Config {
        float fixedStep = 1.0f / 60.0f;
        int screenWidth = 540;
        int screenHeight = 960;
    };

    explicit HeadlessBackend(Config config);

    void SetScript(InputScript script) { script_ = std::move(script); }
    void SetTapResolver(InputScript::TapResolver resolver) { tapResolver_ = std::move(resolver); }
    const std::optional<InputScript>& script() const { return script_; }

    bool PollInput() override;
    float FrameSeconds() override { return config_.fixedStep; }
    void Present(Scene&) override {}

  private:
    Config config_;
    std::optional<InputScript> script_;
    InputScript::TapResolver tapResolver_;
};

}  // namespace engine
