#include "engine/render/AnimatorController.h"

namespace engine {

AnimatorController& AnimatorController::AddState(State state) {
    if (state.duration <= 0.0f) state.duration = 0.0001f;
    if (defaultState_.empty()) defaultState_ = state.name;
    states_.push_back(std::move(state));
    return *this;
}

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace engine
