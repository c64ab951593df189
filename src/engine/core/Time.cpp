/*
 * Keeps the static frame clock that Scene::RunFrame advances through BeginFrame.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    time_ = 0.0;
    realtime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
}

void Time::BeginFrame(float realSeconds) {
    const float real = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    // Adds the unclamped value: a one-second frame adds 1 here, but 1/3 times the scale to time_.
    realtime_ += realSeconds;
    unscaledDeltaTime_ = real;
    deltaTime_ = real * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace engine
