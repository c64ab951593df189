#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box given by its centre and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    /// The box around this one after an affine transform (the box of its eight corners).
    Bounds Transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        const glm::mat3 a(m);
        const glm::vec3 e =
            glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
        return Bounds{c, e};
    }
    bool Contains(glm::vec3 p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

}  // namespace engine
