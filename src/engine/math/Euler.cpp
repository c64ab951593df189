#include "engine/math/Euler.h"

#include <cmath>

namespace engine::math {
namespace {

float WrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // fmod of a value a hair below 0 can round up to exactly 360.
    return w >= 360.0f ? 0.0f : w;
}

}  // namespace

glm::quat EulerToQuat(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. For R = Ry Rx Rz, R(1,2) = -sin x.
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

glm::quat YawRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace engine::math
