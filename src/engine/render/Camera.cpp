/*
 * Keeps each camera listed while it lives and converts between world space and screen pixels.
 * Matrices and point conversions are worked out afresh on each call from the node's pose, the
 * field of view and the part of the screen that rect selects, so a change to any of them counts at
 * once. The clip planes shape the projection matrix alone; the point conversions ignore them.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Screen.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {

Camera::Camera() {
    ComponentRegistry<Camera>::Add(this);
}

Camera::~Camera() {
    ComponentRegistry<Camera>::Remove(this);
}

const std::vector<Camera*>& Camera::allCameras() {
    return ComponentRegistry<Camera>::all();
}

Camera* Camera::main() {
    for (Camera* c : allCameras()) {
        if (c->isActiveAndEnabled() && c->node()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

glm::vec2 Camera::pixelSize() const {
    return glm::vec2(float(Screen::width()) * rect.z, float(Screen::height()) * rect.w);
}

float Camera::aspect() const {
    const glm::vec2 s = pixelSize();
    // A height of zero gives a square aspect instead of a division by zero.
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    const Node* n = node();
    const glm::vec3 eye = n->position();
    const glm::quat q = n->rotation();
    return glm::lookAtLH(eye, eye + q * glm::vec3(0, 0, 1), q * glm::vec3(0, 1, 0));
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

// Both conversions work from the camera's own axes rather than inverting the projection, so a
// point far from the near plane keeps full precision.
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Node* n = node();
    const glm::quat q = n->rotation();
    const glm::vec2 size = pixelSize();
    const glm::vec2 origin(float(Screen::width()) * rect.x, float(Screen::height()) * rect.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Maps the camera's rectangle to -1..1: with an origin of 400 and a width of 400, x = 700
    // gives 300 / 400 * 2 - 1 = 0.5. An empty rectangle counts as its centre.
    const float nx = size.x > 0.0f ? (screen.x - origin.x) / size.x * 2.0f - 1.0f : 0.0f;
    const float ny = size.y > 0.0f ? (screen.y - origin.y) / size.y * 2.0f - 1.0f : 0.0f;
    const glm::vec3 local(nx * screen.z * tanHalf * aspect(), ny * screen.z * tanHalf, screen.z);
    return n->position() + q * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Node* n = node();
    const glm::vec3 local = glm::inverse(n->rotation()) * (world - n->position());
    const glm::vec2 size = pixelSize();
    const glm::vec2 origin(float(Screen::width()) * rect.x, float(Screen::height()) * rect.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // In the camera's own plane the division by depth below has no usable result, so the centre of
    // the rectangle stands in, with depth 0.
    if (std::abs(local.z) < 1e-12f) return glm::vec3(origin + size * 0.5f, 0.0f);
    const float nx = local.x / (local.z * tanHalf * aspect());
    const float ny = local.y / (local.z * tanHalf);
    return glm::vec3(origin.x + (nx + 1.0f) * 0.5f * size.x, origin.y + (ny + 1.0f) * 0.5f * size.y,
                     local.z);
}

}  // namespace engine
