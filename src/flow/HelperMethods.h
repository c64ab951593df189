#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Node;
}  // namespace engine
class AnalyticsManager;
class AudioManager;
class CameraManager;
class GameMenuManager;
class LevelSaveLoad;
class VibrationManager;

/// Finds the well-known root nodes of the scene by exact name (the first match wins) and the
/// components on them; every lookup walks the roots again and answers nullptr on a miss.
class HelperMethods : public engine::Component {
  public:
    /// The audio and haptics components of "AudioVibManagers".
    struct AudioVibControllers {
        AudioManager* audioManager = nullptr;
        VibrationManager* vibrationManager = nullptr;
    };

    /// Launch speed (world units per second) and time in the air (seconds) of a throw.
    struct FlightInfo {
        float initVelocity = 0.0f;
        float flightTime = 0.0f;
    };

    LevelSaveLoad* GetLevelSaveLoad() const;
    engine::Node* GetLevelContainer() const;
    GameMenuManager* GetGameMenuManager() const;
    /// The camera manager of "Main Camera".
    CameraManager* GetMainCamera() const;
    engine::Node* GetVibAudioXform() const;
    /// A new record with the AudioManager and VibrationManager of "AudioVibManagers" (either
    /// may be nullptr).
    AudioVibControllers GetAudioVibControllers() const;
    AnalyticsManager* GetAnalyticsManager() const;
    /// The level container's direct child "Player".
    engine::Node* GetPlayerXform() const;

    /// For a body launched from and landing at the same height: angle in radians, gravity as
    /// a positive magnitude.
    static FlightInfo CalculateFlightInfo(float flightDistance, float initTrajectoryAngle,
                                          float gravity);

    /// Lays a menu's dark backdrop over the whole screen (the menus themselves sit inside the
    /// safe area) and fades it from clear to targetAlpha in 0.33 s; returns at once.
    void FadeInMenuBackground(engine::Image* backgroundImage, float targetAlpha);

  private:
    engine::Node* Root(std::string_view name) const;
    engine::Routine FadeInMenuBackgroundCoroutine(engine::Handle<engine::Image> backgroundImage,
                                                  float targetAlpha);
};
