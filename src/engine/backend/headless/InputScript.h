#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine {

/// Scripted input for headless and scripted window runs: one event a line, `TIME ACTION ARGS`,
/// times in seconds of game time since start, `#` starts a comment. Points are `X Y` in screen
/// pixels from the bottom left, each either a number or a share of the screen (`50%`), or the
/// name of an active UI element (its centre).
///   1.5 swipe DIR [from POINT] [length PX] [frames N]
///         a press at POINT (default the screen centre) moving along DIR over N frames
///         (default 3), then lifted; DIR is up, down, left, right, up-left, up-right,
///         down-left, down-right (LENGTH px, default 120) or DX,DY in pixels
///   2.0 touch FINGER down|move POINT      FINGER 0..9, or mouse (the left button, which the
///   2.5 touch FINGER up [POINT]           desktop window also reports as a finger)
///   3.0 drag FINGER POINT POINT [frames N]  down, N moves (default 6) to the second point, up
///   4.0 tap NAME                            a press on the named active UI element
///   5.0 key up|down|left|right|escape
/// Each finger plays its gestures one after another, one step a frame; different fingers
/// play at the same time. A finger that is down and not moved this frame is stationary.
class InputScript {
  public:
    /// The latest event time a script may name: a day of game time, far past any real script
    /// and short of one that would never be reached.
    static constexpr double kMaxEventTime = 86400.0;
    /// Fingers a script can name (0 .. kFingers - 1), and the mouse after them.
    static constexpr int kFingers = 10;

    struct Event {
        double time = 0.0;
        std::string action;  // "swipe", "touch", "drag", "tap", "key"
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

    /// Finds a UI element: the screen-pixel centre of the named active element, if any.
    using TapResolver = std::function<std::optional<glm::vec2>(const std::string& name)>;

    /// Produces this frame's input for the game time reached so far: writes touches, the
    /// mouse and keys into engine::Input. Call once per frame before the frame runs.
    void Feed(double gameTime, glm::vec2 screenSize, const TapResolver& resolveTap);

  private:
    enum class StepKind { Down, Move, Up };
    struct Step {
        StepKind kind = StepKind::Move;
        std::optional<glm::vec2> at;  // an Up without a point stays where it is
        int line = 0;                 // of the script, for messages
    };
    // A finger (or the mouse, last) as the script drives it.
    struct Device {
        std::deque<Step> steps;
        bool down = false;
        int fingerId = 0;
        std::uint64_t downOrder = 0;  // touches are listed in the order they went down
        Touch touch;
    };
    static constexpr int kMouse = kFingers;

    void Begin(const Event& e, glm::vec2 screenSize, const TapResolver& resolveTap);
    void Apply(int device, const Step& step);
    int FreeFingerId() const;

    std::vector<Event> events_;
    std::size_t nextEvent_ = 0;
    std::array<Device, kFingers + 1> devices_{};
    std::uint64_t downs_ = 0;
};

}  // namespace engine
