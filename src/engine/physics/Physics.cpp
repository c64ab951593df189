#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// Colliders per scene, in registration order. Casts run every frame, so they read this list
// instead of walking the node tree.
// Never freed, so that a scene torn down during static destruction still finds it.
std::unordered_map<const Scene*, std::vector<BoxCollider*>>& Registry() {
    static auto* registry = new std::unordered_map<const Scene*, std::vector<BoxCollider*>>();
    return *registry;
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

struct SlabHit {
    float t;   // segment parameter in [0, 1]
    int axis;  // face entered: axis and side
    float side;
};

// Segment a + (b − a)·t, t in [0, 1], against the box [lo, hi]. No hit when a is inside or on
// the box: the segment starts in the collider.
std::optional<SlabHit> SegmentBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
    if (a.x >= lo.x && a.x <= hi.x && a.y >= lo.y && a.y <= hi.y && a.z >= lo.z && a.z <= hi.z)
        return std::nullopt;
    const glm::vec3 d = b - a;
    float tEnter = 0.0f;
    float tExit = 1.0f;
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t0 = (lo[i] - a[i]) / d[i];
        float t1 = (hi[i] - a[i]) / d[i];
        float faceSide = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            faceSide = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            side = faceSide;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    // The start is outside, so some slab was entered after t = 0.
    if (axis < 0) return std::nullopt;
    return SlabHit{tEnter, axis, side};
}

}  // namespace

void Physics::Register(Scene& scene, BoxCollider& collider) {
    auto& list = Registry()[&scene];
    if (std::find(list.begin(), list.end(), &collider) == list.end()) list.push_back(&collider);
}

void Physics::Unregister(Scene& scene, BoxCollider& collider) {
    auto& registry = Registry();
    const auto it = registry.find(&scene);
    if (it == registry.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
    if (list.empty()) registry.erase(it);
}

std::size_t Physics::ColliderCount(const Scene& scene) {
    const auto& registry = Registry();
    const auto it = registry.find(&scene);
    return it == registry.end() ? 0 : it->second.size();
}

std::optional<RaycastHit> Physics::Linecast(Scene& scene, glm::vec3 from, glm::vec3 to,
                                            LayerMask layerMask) {
    const auto it = Registry().find(&scene);
    if (it == Registry().end()) return std::nullopt;

    std::optional<RaycastHit> best;
    float bestT = 2.0f;
    for (BoxCollider* c : it->second) {
        if (!(layerMask & Layers::MaskOf(c->node()->layer())) || !c->Castable()) continue;
        // The box is axis-aligned in the node's local space; the segment parameter survives
        // the affine map, so rotation and any scale come for free.
        const glm::mat4 toLocal = c->node()->worldToLocal();
        if (!Finite(toLocal)) continue;  // a node scaled to zero has no volume to hit
        const glm::vec3 a(toLocal * glm::vec4(from, 1.0f));
        const glm::vec3 b(toLocal * glm::vec4(to, 1.0f));
        const glm::vec3 half = glm::abs(c->size) * 0.5f;
        const auto hit = SegmentBox(a, b, c->center - half, c->center + half);
        if (!hit || hit->t >= bestT) continue;

        bestT = hit->t;
        glm::vec3 localNormal(0.0f);
        localNormal[hit->axis] = hit->side;
        // Normals map with the inverse transpose, which keeps them square to scaled faces.
        const glm::vec3 worldNormal =
            glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
        RaycastHit h;
        h.collider = c;
        h.node = c->node();
        h.point = from + (to - from) * hit->t;
        h.normal = worldNormal;
        h.distance = glm::length(to - from) * hit->t;
        best = h;
    }
    return best;
}

}  // namespace engine
