#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Rounding.h"

namespace engine {

void Animator::SetController(AnimatorControllerRef controller) {
    PoseNow();
    controller_ = std::move(controller);
    indexed_ = false;
    holding_ = false;
    poseMemory_.Forget();
    current_.clear();
    time_ = 0.0f;
    if (controller_) Enter(controller_->defaultState(), 0.0f);
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_) {
        if (n == name) {
            if (v != value) wantedKnown_ = holding_ = false;
            v = value;
            return;
        }
    }
    bools_.emplace_back(std::string(name), value);
    wantedKnown_ = holding_ = false;
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : bools_) {
        if (n == name) return v;
    }
    return false;
}

void Animator::Enter(const std::string& name, float time) {
    // The state left had its pose made before the next one starts posing.
    PoseNow();
    current_ = name;
    time_ = time;
    holding_ = false;
    const State* s = controller_ ? controller_->FindState(current_) : nullptr;
    currentIndex_ = s ? static_cast<int>(s - controller_->states().data()) : -1;
}

void Animator::Reindex() {
    const auto& states = controller_->states();
    parameterSlots_.assign(states.size(), -1);
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].parameter.empty()) continue;
        for (std::size_t b = 0; b < bools_.size(); ++b) {
            if (bools_[b].first == states[i].parameter) {
                parameterSlots_[i] = static_cast<int>(b);
                break;
            }
        }
    }
    const State* s = controller_->FindState(current_);
    currentIndex_ = s ? static_cast<int>(s - states.data()) : -1;
    indexedStates_ = states.size();
    indexedBools_ = bools_.size();
    indexed_ = true;
    wantedKnown_ = false;
    poseMemory_.Forget();  // the states may have moved
}

bool Animator::ParameterOf(std::size_t state) const {
    const int slot = parameterSlots_[state];
    return slot >= 0 && bools_[static_cast<std::size_t>(slot)].second;
}

int Animator::FindWantedState() {
    wanted_ = -1;
    for (std::size_t i = 0; i < parameterSlots_.size(); ++i) {
        if (ParameterOf(i)) {
            wanted_ = static_cast<int>(i);
            break;
        }
    }
    wantedKnown_ = true;
    return wanted_;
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
    const auto& states = controller_->states();
    if (holding_ && indexedStates_ == states.size()) [[likely]] {
        // What the full frame below would do, but for the pose, which sets nothing while
        // every node is as the clip left it.
        const State& s = states[static_cast<std::size_t>(currentIndex_)];
        time_ += dt * speed_;
        if (std::isfinite(time_) && s.clip.Unmoved(*node(), poseMemory_)) return;
        PoseState(s, time_, true);
        return;
    }
    Step(dt);
}

void Animator::Step(float dt) {
    const auto& states = controller_->states();
    RefreshIndices();
    // Which state the parameters ask for changes only when one of them does.
    const int wanted = WantedState();
    int cur = currentIndex_;
    bool entered = false;
    if (wanted >= 0) {
        if (wanted != cur) {
            Enter(states[static_cast<std::size_t>(wanted)].name, 0.0f);
            cur = wanted;
            entered = true;
        }
    } else if (cur < 0 || (!states[static_cast<std::size_t>(cur)].parameter.empty() &&
                           !ParameterOf(static_cast<std::size_t>(cur)))) {
        // The parameter that held this state went false: back to the resting state.
        if (const int d = controller_->defaultIndex(); d >= 0 && d != cur) {
            Enter(states[static_cast<std::size_t>(d)].name, 0.0f);
            cur = d;
            entered = true;
        }
    }
    if (cur < 0) return;
    const State* s = &states[static_cast<std::size_t>(cur)];

    time_ += dt * speed_;
    if (!s->loop && time_ >= s->duration && !s->next.empty()) {
        if (const auto* n = controller_->FindState(s->next)) {
            Enter(n->name, 0.0f);
            s = n;
            entered = true;
        }
    }
    // The same choice comes out next frame while no parameter changes, unless it was made
    // just now (the state entered may give way to another) or fell back to the default.
    if (deferPose_ && s->clip.posesFromTimeAlone()) {
        posePending_ = true;
        pendingState_ = static_cast<std::size_t>(s - states.data());
        pendingTime_ = time_;
        holding_ = false;
        return;
    }
    PoseState(*s, time_, !entered && (wanted >= 0 || s->parameter.empty()));
}

void Animator::PoseState(const State& s, float time, bool mayHold) {
    if (!s.clip || !node()) return;
    // A clip of held poses looks at no clock.
    const float t = s.clip.timeless() ? 0.0f
                    : s.loop
                        ? math::FmodPositiveFollowing(std::max(time, 0.0f), s.duration, wrapTurns_)
                        : std::clamp(time, 0.0f, s.duration);
    s.clip.Pose(*node(), t, poseMemory_);
    // Holding needs a clip time that stays finite while time_ does, and no move to a next
    // state.
    holding_ = mayHold && s.clip.steady() && (s.loop || s.next.empty()) &&
               (s.clip.timeless() || (std::isfinite(s.duration) && s.duration > 0.0f));
}

void Animator::SetPoseDeferred(bool deferred) {
    deferPose_ = deferred;
    if (!deferred) PoseNow();
}

void Animator::PosePending() {
    posePending_ = false;
    if (controller_ && pendingState_ < controller_->states().size())
        PoseState(controller_->states()[pendingState_], pendingTime_, false);
}

void Animator::LateUpdate() {
    Evaluate(Time::deltaTime());
}

void Animator::OnDisable() {
    // A disabled animator holds the pose its last frame made; nodes on their way out need none.
    if (node() && !node()->pendingDestroy()) PoseNow();
}

}  // namespace engine
