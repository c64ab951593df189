#pragma once

namespace engine {

class Scene;

/// What every backend provides to the frame loop. The SDL backend gives a window, real input,
/// sound and haptics; the headless backend a fixed step and scripted input.
class Backend {
  public:
    virtual ~Backend() = default;
    /// Reads pending platform events into Input and Screen. False once the user asked to quit.
    virtual bool PollInput() = 0;
    /// Real seconds the last frame took (headless: the fixed step).
    virtual float FrameSeconds() = 0;
    /// Draws the scene (3D, then the overlay UI) and shows the frame.
    virtual void Present(Scene& scene) = 0;
};

}  // namespace engine
