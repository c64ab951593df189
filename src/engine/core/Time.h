#pragma once

#include <cstdint>

namespace engine {

/// Frame timing of the running scene. Frame time is the real frame time clamped to
/// maximumDeltaTime, times the time scale; time since start sums frame times.
class Time {
  public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun so far; 0 before the first frame.
    static std::int64_t frameCount() { return frameCount_; }
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    /// Back to the state before the first frame (a new scene starts here).
    static void Reset();
    /// Starts a frame that took realSeconds of real time.
    static void BeginFrame(float realSeconds);

  private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace engine
