/*
 * Turns a camera into the matrices, axes, pixel viewport and frustum planes that a drawing pass
 * reads, then tests boxes against those planes. The planes come from the same view-projection
 * matrix stored in the view, so a change to that matrix afterwards leaves Sees testing the old
 * frustum.
 */
#include "engine/backend/gl/GlView.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine::gl {

GlView GlView::FromCamera(const Camera& camera, int targetWidth, int targetHeight) {
    GlView v;
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    const Node* n = camera.node();
    v.position = n->position();
    const glm::quat q = n->rotation();
    v.forward = q * glm::vec3(0, 0, 1);
    v.right = q * glm::vec3(1, 0, 0);
    v.up = q * glm::vec3(0, 1, 0);
    const glm::vec4& r = camera.rect;
    const int x = static_cast<int>(std::lround(r.x * float(targetWidth)));
    const int y = static_cast<int>(std::lround(r.y * float(targetHeight)));
    v.viewport = glm::ivec4(x, y, static_cast<int>(std::lround(r.z * float(targetWidth))),
                            static_cast<int>(std::lround(r.w * float(targetHeight))));
    v.cullingMask = camera.cullingMask;
    // Planes straight from the clip matrix: each is a row sum or difference.
    const glm::mat4 m = glm::transpose(v.viewProjection);
    // After the transpose m[i] is row i of the matrix. A point is inside when -w <= x <= w, so row
    // 3 plus row 0 is positive inside the left plane.
    v.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (auto& p : v.planes)
        p /= glm::length(glm::vec3(p));
    return v;
}

bool GlView::Sees(const Bounds& b) const {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        // The box's half size along the normal: extents (2, 3, 4) against normal (1, 0, 0) give 2,
        // so the box is rejected once its centre lies more than 2 outside. A box beyond a frustum
        // corner may be behind no single plane and still pass.
        const float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

}  // namespace engine::gl
