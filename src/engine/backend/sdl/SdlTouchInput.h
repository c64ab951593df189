#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

/// Turns SDL finger events into the frame's touch list: phases Began, Moved, Stationary and
/// Ended, pixel positions with the origin at the bottom left, and small finger ids (the lowest
/// free one, so a single finger or the mouse is always 0). A finger that goes down and up
/// within one frame still shows Began, and Ended the frame after.
class SdlTouchInput {
  public:
    /// Starts a frame: forgets touches reported as ended, marks the rest stationary.
    void BeginFrame();
    /// Feeds one event; others than finger events are ignored. x, y of finger events are
    /// fractions of the window; screenWidth x screenHeight is the game's pixel size.
    void Handle(const SDL_Event& event, int screenWidth, int screenHeight);
    const std::vector<Touch>& touches() const { return touches_; }
    void Reset();

  private:
    struct Source {
        SDL_TouchID touch;
        SDL_FingerID finger;
        bool endPending;
    };
    int FreeFingerId() const;
    int Find(SDL_TouchID touch, SDL_FingerID finger) const;

    std::vector<Touch> touches_;
    std::vector<Source> sources_;  // parallel to touches_
};

}  // namespace engine
