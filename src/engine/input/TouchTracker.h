#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine {

/// Turns a platform's pointer events into the frame's touch list, the same on every backend:
/// phases Began, Moved, Stationary and Ended, pixels from the bottom left, and the lowest free
/// finger id (so one finger or the mouse is always 0). A finger that goes down and up within
/// one frame still shows Began, and Ended the frame after.
class TouchTracker {
  public:
    enum class Kind { Down, Move, Up, Cancel };
    /// One pointer event: `source` tells devices apart (the mouse, a touch screen), `finger`
    /// is the platform's identifier within it; position in game pixels, origin bottom left.
    struct Event {
        Kind kind;
        std::int64_t source;
        std::int64_t finger;
        glm::vec2 position;
    };
    static constexpr std::int64_t kMouseSource = -1;
    static constexpr std::int64_t kTouchSource = 0;

    /// Starts a frame: forgets touches reported as ended, marks the rest stationary.
    void BeginFrame();
    void Handle(const Event& event);
    const std::vector<Touch>& touches() const { return touches_; }
    void Reset();

  private:
    struct Source {
        std::int64_t source;
        std::int64_t finger;
        bool endPending;
    };
    int FreeFingerId() const;
    int Find(std::int64_t source, std::int64_t finger) const;

    std::vector<Touch> touches_;
    std::vector<Source> sources_;  // parallel to touches_
};

}  // namespace engine
