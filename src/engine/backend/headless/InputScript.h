#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine {

/// Scripted input for headless runs: one event a line, `TIME ACTION ARGS`, times in seconds of
/// game time since start, `#` starts a comment.
///   1.5 swipe up|down|left|right   a touch from the screen centre moving 120 px over 3 frames
///   4.0 tap NAME                   a touch on the first active UI element of that name
///   2.0 key up|down|left|right|escape
class InputScript {
  public:
    /// The latest event time a script may name: a day of game time, far past any real script
    /// and short of one that would never be reached.
    static constexpr double kMaxEventTime = 86400.0;

    struct Event {
        double time = 0.0;
        std::string action;  // "swipe", "tap", "key"
        std::string argument;
        int line = 0;
    };

    /// Parses the text; a malformed line is reported in `error` (with its line number) and the
    /// whole script is refused.
    static std::optional<InputScript> Parse(const std::string& text, std::string* error);
    /// Reads a regular file of at most a mebibyte and parses it.
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    const std::vector<Event>& events() const { return events_; }
    /// Game time of the last event (0 for an empty script).
    double endTime() const { return events_.empty() ? 0.0 : events_.back().time; }

    /// Finds where to tap: the screen-pixel centre of the named UI element, if any.
    using TapResolver = std::function<std::optional<glm::vec2>(const std::string& name)>;

    /// Produces this frame's input for the game time reached so far: writes touches and keys
    /// into engine::Input. Call once per frame before the frame runs.
    void Feed(double gameTime, glm::vec2 screenSize, const TapResolver& resolveTap);

  private:
    struct Gesture {
        std::vector<Touch> frames;  // one touch state per frame, in order
        std::size_t next = 0;
    };
    void Begin(const Event& e, glm::vec2 screenSize, const TapResolver& resolveTap);

    std::vector<Event> events_;
    std::size_t nextEvent_ = 0;
    std::vector<Gesture> pending_;  // gestures play one after the other
};

}  // namespace engine
