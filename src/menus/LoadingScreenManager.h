#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// The loading screen: fades its pictures ("Images") and caption ("Loading") in and out in a
/// fixed order and tells the game flow while a fade runs.
class LoadingScreenManager : public engine::Component {
  public:
    /// True from the first step of a fade to its last.
    bool activeTransition = false;
    /// The layers' alphas, mirrored into the UI groups on "Images" and "Loading"; the game
    /// starts behind a fully shown screen.
    float imagesAlpha = 1.0f;
    float loadingAlpha = 1.0f;

    void Awake() override;
    void Start() override;

    /// Fade-in: pictures, then (with showLoadingText) the caption; fade-out the other way
    /// round. Each layer takes transitionDuration seconds. A new fade replaces a running one.
    void ShowLoadingScreen(bool fadeIn, float transitionDuration, bool showLoadingText);
    /// The pictures are up (or on their way).
    bool shown() const;
    /// The pictures cover the board and take every touch: shown, and not on their way out.
    bool holdsTouches() const;

  private:
    void ApplyAlphas();
    engine::Routine ShowLoadingScreenCoroutine(bool fadeIn, float transitionDuration,
                                               bool showLoadingText);
    engine::Handle<engine::Node> images_;
    engine::Handle<engine::Node> loading_;
    engine::RoutineId fade_ = 0;
};
