#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase : std::int32_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : std::int32_t { Up, Down, Left, Right, Escape, Count };

/// Input as it stands this frame. A backend (SDL or the headless script) writes it before the
/// frame runs; game code only reads it.
class Input {
  public:
    static const std::vector<Touch>& touches() { return touches_; }
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int index) { return touches_[static_cast<std::size_t>(index)]; }

    /// Primary mouse button held.
    static bool mouseButtonHeld() { return mouseHeld_; }
    static glm::vec2 mousePosition() { return mousePosition_; }

    /// The key went down this frame.
    static bool GetKeyDown(Key key) { return keyDown_[static_cast<std::size_t>(key)]; }

    // Backend side ---------------------------------------------------------------------------
    /// Clears this frame's key presses and drops touches that ended last frame.
    static void BeginFrame();
    static void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    static void SetMouse(bool held, glm::vec2 position) {
        mouseHeld_ = held;
        mousePosition_ = position;
    }
    static void PressKey(Key key) { keyDown_[static_cast<std::size_t>(key)] = true; }
    static void Reset();

  private:
    static inline std::vector<Touch> touches_;
    static inline bool mouseHeld_ = false;
    static inline glm::vec2 mousePosition_{0.0f};
    static inline bool keyDown_[static_cast<std::size_t>(Key::Count)] = {};
};

}  // namespace engine
