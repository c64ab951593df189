#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

void Animator::SetController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    current_.clear();
    time_ = 0.0f;
    if (controller_) Enter(controller_->defaultState(), 0.0f);
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : bools_) {
        if (n == name) return v;
    }
    return false;
}

void Animator::Enter(const std::string& name, float time) {
    current_ = name;
    time_ = time;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorController::State* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        Debug::Log("Animator on " + (node() ? node()->name() : std::string("?")) +
                   ": no state named " + std::string(stateName));
        return;
    }
    Enter(s->name, normalizedTime * s->duration);
}

float Animator::normalizedTime() const {
    const AnimatorController::State* s = controller_ ? controller_->FindState(current_) : nullptr;
    return s ? time_ / s->duration : 0.0f;
}

void Animator::Evaluate(float dt) {
    if (!controller_) return;
    const AnimatorController::State* wanted = nullptr;
    for (const auto& s : controller_->states()) {
        if (!s.parameter.empty() && GetBool(s.parameter)) {
            wanted = &s;
            break;
        }
    }
    const AnimatorController::State* cur = controller_->FindState(current_);
    if (wanted) {
        if (wanted != cur) {
            Enter(wanted->name, 0.0f);
            cur = wanted;
        }
    } else if (!cur || (!cur->parameter.empty() && !GetBool(cur->parameter))) {
        // The parameter that held this state went false: back to the resting state.
        if (const auto* d = controller_->FindState(controller_->defaultState()); d && d != cur) {
            Enter(d->name, 0.0f);
            cur = d;
        }
    }
    if (!cur) return;

    time_ += dt * speed_;
    if (!cur->loop && time_ >= cur->duration && !cur->next.empty()) {
        if (const auto* n = controller_->FindState(cur->next)) {
            Enter(n->name, 0.0f);
            cur = n;
        }
    }
    if (!cur->clip || !node()) return;
    const float t = cur->loop ? std::fmod(std::max(time_, 0.0f), cur->duration)
                              : std::clamp(time_, 0.0f, cur->duration);
    cur->clip(*node(), t);
}

void Animator::LateUpdate() {
    Evaluate(Time::deltaTime());
}

}  // namespace engine
