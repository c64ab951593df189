/*
 * Builds animation clips as plain data. Every builder except Combine fills one Channel with a
 * target path, a kind and that kind's parameters, then moves it into a ProceduralClip; fields a
 * builder doesn't set keep the Channel's own defaults. The amount field is shared, so its unit
 * follows the kind: a fraction for PulseScale, a distance for Bob, degrees per second for Spin and
 * degrees for Swing.
 */
#include "engine/render/ProceduralClips.h"

namespace engine::ProceduralClips {

namespace {

using Channel = ProceduralClip::Channel;
using Kind = ProceduralClip::Kind;

Channel On(Kind kind, std::string_view path) {
    Channel c;
    c.kind = kind;
    c.path = NodePath(path);
    return c;
}

}  // namespace

AnimatorController::Clip PulseScale(std::string path, glm::vec3 baseScale, float amount,
                                    float period) {
    Channel c = On(Kind::PulseScale, path);
    c.scale = baseScale;
    c.amount = amount;
    c.period = period;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip Bob(std::string path, glm::vec3 basePosition, float height, float period) {
    Channel c = On(Kind::Bob, path);
    c.position = basePosition;
    c.amount = height;
    c.period = period;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip Spin(std::string path, glm::quat baseRotation, glm::vec3 axis,
                              float degreesPerSecond) {
    Channel c = On(Kind::Spin, path);
    c.rotation = baseRotation;
    // The axis needs a non-zero length, since normalising divides by it; (0, 2, 0) is stored as
    // (0, 1, 0).
    c.axis = glm::normalize(axis);
    c.amount = degreesPerSecond;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip Swing(std::string path, glm::quat baseRotation, glm::vec3 axis,
                               float amplitudeDegrees, float period, float phase) {
    Channel c = On(Kind::Swing, path);
    c.rotation = baseRotation;
    c.axis = glm::normalize(axis);
    c.amount = amplitudeDegrees;
    c.period = period;
    c.phase = phase;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip Hold(std::string path, glm::vec3 position, glm::quat rotation,
                              glm::vec3 scale) {
    Channel c = On(Kind::Hold, path);
    c.position = position;
    c.rotation = rotation;
    // The rotation is kept twice, as given and at unit length.
    c.stored = glm::normalize(rotation);
    c.scale = scale;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip HoldScale(std::string path, glm::vec3 scale) {
    Channel c = On(Kind::Hold, path);
    c.scale = scale;
    // Only the scale is written, so the position and rotation left unset above don't overwrite the
    // node's own.
    c.writes = ProceduralClip::kScale;
    return ProceduralClip(std::move(c));
}

AnimatorController::Clip Combine(std::vector<AnimatorController::Clip> clips) {
    return ProceduralClip::Combine(std::move(clips));
}

}  // namespace engine::ProceduralClips
