#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// What a camera draws behind the scene before it draws it.
enum class CameraClear : std::int32_t {
    Sky,         ///< the vertical sky gradient of RenderSettings
    SolidColor,  ///< `backgroundColor`
    DepthOnly,   ///< keeps the picture of cameras drawn before (an overlay camera)
};

/// A perspective camera on its node: it looks along the node's forward axis (+z), with the
/// node's up as up. View and projection are left-handed (a camera with a negative z offset
/// looks along +z and world +x is on the right of the screen).
class Camera final : public Component {
  public:
    Camera();
    ~Camera() override;

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
    /// Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;
    /// Bit i set: nodes on layer i are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// The part of the screen it draws to, as fractions (x, y, width, height), origin bottom left.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};

    /// Pixel size of the camera's part of the screen (Screen size times rect).
    glm::vec2 pixelSize() const;
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    /// A screen point (x, y in pixels, origin bottom left) at `depth` world units in front of
    /// the camera along its forward axis, as a world point.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    /// The inverse: (x, y) in pixels and z the distance in front of the camera along its
    /// forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

    /// Every camera alive, in creation order (the renderer filters by scene and state).
    static const std::vector<Camera*>& allCameras();
    /// The first active and enabled camera whose node is tagged "MainCamera", or nullptr.
    static Camera* main();
};

}  // namespace engine
