#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/AnimatorController.h"

namespace engine {

/// Plays the procedural clips of an AnimatorController on its node, picking the state from
/// boolean parameters (see AnimatorController). It advances by frame time times `speed` in the
/// after-update step, so parameters set anywhere earlier in the frame count in that frame; a
/// disabled animator holds its pose and time.
class Animator final : public Component {
  public:
    /// Takes a controller and enters its default state from the start.
    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    /// False for a parameter never set.
    bool GetBool(std::string_view name) const;

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    /// Enters the named state at a point of its pass (0 = from its start), even when it is the
    /// current one. An unknown name logs one line and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);

    /// Name of the current state; empty without a controller.
    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view name) const { return current_ == name; }
    /// Seconds since the current state began (at speed 1), not wrapped.
    float stateTime() const { return time_; }
    /// Passes through the current state: 0 at its start, 1 at its end, above 1 while looping.
    float normalizedTime() const;

    /// While deferred, a frame runs the parameter rules and the clock but leaves the nodes
    /// where they are, posing them only when the pose is next needed: PoseNow, the end of the
    /// deferral, a change of state or controller, or the animator's disabling. For a model no
    /// camera can see (a showroom behind a camera that is off), whose nodes only its animator
    /// moves: they then end exactly where posing every frame would have left them, since a
    /// clip's pose depends on its time alone. A clip with a function of its own is posed every
    /// frame all the same, as the function may look at or change anything, unless it was made
    /// with ProceduralClip::OfTime.
    void SetPoseDeferred(bool deferred);
    bool poseDeferred() const { return deferPose_; }
    /// Poses what deferred frames left pending; nothing when none did.
    void PoseNow() override {
        if (posePending_) PosePending();
    }

    /// Applies the parameter rules, advances by dt times speed and poses the nodes.
    void Evaluate(float dt);
    void LateUpdate() override;
    void OnDisable() override;

  private:
    using State = AnimatorController::State;

    void Enter(const std::string& name, float time);
    /// A frame in full: the parameter rules, the clock and the pose.
    void Step(float dt);
    /// Poses the state's clip at the clip time of `time`; holds (see holding_) when it may.
    void PoseState(const State& s, float time, bool mayHold);
    void PosePending();
    // The state and parameter lookups by name, kept as indices while the controller's states
    // and the set parameters stay as they are (both only ever grow).
    void RefreshIndices() {
        if (!indexed_ || indexedStates_ != controller_->states().size() ||
            indexedBools_ != bools_.size())
            Reindex();
    }
    void Reindex();
    bool ParameterOf(std::size_t state) const;
    /// The first state whose parameter is true, or -1.
    int WantedState() { return wantedKnown_ ? wanted_ : FindWantedState(); }
    int FindWantedState();

    AnimatorControllerRef controller_;
    std::vector<std::pair<std::string, bool>> bools_;
    std::string current_;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    int currentIndex_ = -1;            // of the first state named current_, or -1
    std::vector<int> parameterSlots_;  // per state: its parameter in bools_, or -1
    std::size_t indexedStates_ = 0;
    std::size_t indexedBools_ = 0;
    bool indexed_ = false;
    int wanted_ = -1;  // WantedState's answer, while wantedKnown_
    bool wantedKnown_ = false;
    ProceduralClip::PoseMemory poseMemory_;
    double wrapTurns_ = 0.0;  // whole passes of a looping state, for the next wrap of time_
    // The current state holds still: its clip is steady and was posed last frame, the choice
    // of state would not change (no parameter has changed since, which would clear this, and
    // the state does not depend on the default state) and it moves on to no other. While its
    // nodes stay where it left them, a frame moves only its clock.
    bool holding_ = false;
    bool deferPose_ = false;
    // A deferred frame's pose, not yet made: the state (an index into the controller's
    // states, which only ever grow) at the time it was in.
    bool posePending_ = false;
    std::size_t pendingState_ = 0;
    float pendingTime_ = 0.0f;
};

}  // namespace engine
