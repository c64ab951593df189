/*
 * Builds the list of states that animators look up by name, keeping the default state's index in
 * step with its name.
 */
#include "engine/render/AnimatorController.h"

namespace engine {

AnimatorController& AnimatorController::AddState(State state) {
    if (state.duration <= 0.0f) state.duration = 0.0001f;
    if (defaultState_.empty()) defaultState_ = state.name;
    states_.push_back(std::move(state));
    // The default may be named before its state is added, so the lookup repeats until one matches.
    if (defaultIndex_ < 0) SetDefaultState(defaultState_);
    return *this;
}

void AnimatorController::SetDefaultState(std::string name) {
    defaultState_ = std::move(name);
    const State* s = FindState(defaultState_);
    defaultIndex_ = s ? static_cast<int>(s - states_.data()) : -1;
}

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace engine
