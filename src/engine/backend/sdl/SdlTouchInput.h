#pragma once

#include <vector>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/TouchTracker.h"

namespace engine {

/// SDL's finger events fed to the shared touch rules (see TouchTracker).
class SdlTouchInput {
  public:
    /// Starts a frame: forgets touches reported as ended, marks the rest stationary.
    void BeginFrame() { tracker_.BeginFrame(); }
    /// Feeds one event; others than finger events are ignored. x, y of finger events are
    /// fractions of the window; screenWidth x screenHeight is the game's pixel size.
    void Handle(const SDL_Event& event, int screenWidth, int screenHeight);
    const std::vector<Touch>& touches() const { return tracker_.touches(); }
    void Reset() { tracker_.Reset(); }

  private:
    TouchTracker tracker_;
};

}  // namespace engine
