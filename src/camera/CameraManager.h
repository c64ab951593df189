#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// Moves its camera after all per-frame work: the main camera lags smoothly behind the courier
/// at a fixed height; the skins camera sways its parent about the vertical axis.
class CameraManager : public engine::Component {
  public:
    enum class CameraType : std::int32_t { main = 0, skins = 1 };

    CameraType cameraType = CameraType::main;
    bool followPlayer = false;
    float camSmoothTime = 0.125f;
    /// x: the camera's column (offset from the courier's x while followAllPositions);
    /// y: height; z: offset behind the courier.
    glm::vec3 camOffset{0.0f};
    /// Skins camera: radians of phase per second, and the two turning angles in degrees.
    float rotateSpeed = 1.0f;
    glm::vec2 rotateAngles{0.0f};
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<engine::Node> playerXform;
    bool followAllPositions = false;
    glm::vec3 camVel{0.0f};
    /// Outside rides the camera keeps its column only while the courier stands within this many
    /// tiles of it; beyond, it leans after him, so a wide section never walks him off the picture.
    float maxColumnDistance = std::numeric_limits<float>::infinity();
    /// Window around the camera in which water tiles show.
    glm::vec2 renderXBounds{100.0f, 100.0f};
    glm::vec2 renderZBounds{100.0f, 100.0f};

    void Awake() override;
    void LateUpdate() override;
    /// Skins camera: while deferred (its camera off), a frame only notes its time and the sway
    /// is made when next needed, as it depends on the time alone; ending the deferral makes it.
    void SetSwayDeferred(bool deferred);
    bool swayDeferred() const { return swayDeferred_; }
    void PoseNow() override;

    void SetCamXOffset(float x) { camOffset.x = x; }
    /// Moves camOffset z to offset over transitionTime seconds (at once for 0 or less).
    void SetCamZOffset(float offset, float transitionTime);

  private:
    engine::Routine SetCamZOffsetCoroutine(float offset, float transitionTime);
    void Sway(float time);

    bool swayDeferred_ = false;
    bool swayPending_ = false;
    float swayTime_ = 0.0f;  // the time of the sway pending
};
