#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ProceduralClip.h"

namespace engine {

/// The states of an Animator, shared by every object built from one template. A state plays a
/// procedural clip; which state plays is chosen by the animator's boolean parameters:
///  - a state with a `parameter` plays while that parameter is true (the first such state in
///    the list wins when several are true);
///  - when it turns false and no other parameter selects a state, the default state plays;
///  - a state without a parameter plays when asked for by name (Animator::Play) or as the
///    `next` of a finished one, until a parameter selects another.
class AnimatorController {
  public:
    /// Poses nodes below the animator's node for a time in seconds since the state began
    /// (wrapped to the duration for looping states).
    using Clip = ProceduralClip;

    struct State {
        std::string name;
        Clip clip;  ///< may be empty: the state holds whatever pose there is
        bool loop = true;
        float duration = 1.0f;  ///< seconds for one pass at speed 1
        std::string parameter;  ///< boolean that selects this state; empty for none
        std::string next;       ///< entered when a non-looping state ends; empty: hold the end
    };

    AnimatorController() = default;

    /// Adds a state; the first one added is the default unless SetDefaultState says otherwise.
    AnimatorController& AddState(State state);
    void SetDefaultState(std::string name);
    const std::string& defaultState() const { return defaultState_; }
    /// Index of the state FindState(defaultState()) gives, or -1.
    int defaultIndex() const { return defaultIndex_; }

    const std::vector<State>& states() const { return states_; }
    /// The state with this name, or nullptr.
    const State* FindState(std::string_view name) const;

  private:
    std::vector<State> states_;
    std::string defaultState_;
    int defaultIndex_ = -1;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
