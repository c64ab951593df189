#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One anchor of a Bezier path. The handles are offsets from the anchor: handleOut shapes the
/// segment that leaves the anchor, handleIn the one that arrives (it points backwards).
struct BezierAnchor {
    glm::vec3 position{0.0f};
    glm::vec3 handleIn{0.0f};
    glm::vec3 handleOut{0.0f};
    /// Roll of the track's up about the direction of travel at this anchor, in degrees (a
    /// right-handed turn about the tangent); spread linearly by distance to the next anchor,
    /// so 0 then 360 rolls one full turn.
    float twist = 0.0f;
    /// The path sets this anchor's handles from its neighbours whenever anchors change.
    bool autoHandles = false;

    /// An anchor with automatic handles.
    static BezierAnchor Auto(glm::vec3 position, float twist = 0.0f) {
        return {position, glm::vec3(0.0f), glm::vec3(0.0f), twist, true};
    }
    /// An anchor the path passes through along handleOut, with mirrored handles.
    static BezierAnchor Through(glm::vec3 position, glm::vec3 handleOut, float twist = 0.0f) {
        return {position, -handleOut, handleOut, twist, false};
    }
};

}  // namespace engine
