#pragma once

#include <functional>

namespace engine {

/// Work that another thread hands to the main thread. The scene runs everything posted so far
/// at the start of each frame, before any component step or routine.
class MainThreadQueue {
  public:
    /// Safe from any thread.
    static void Post(std::function<void()> work);
    /// Main thread only: runs and removes what was posted before the call.
    static void RunPending();
    static void Clear();
};

}  // namespace engine
