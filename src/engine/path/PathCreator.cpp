#include "engine/path/PathCreator.h"

#include <cstring>
#include <deque>

#include "engine/core/KeptBuilds.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

// World paths of shared shapes, by shape and the exact matrix they were mapped through.
struct KeptWorldPath {
    std::shared_ptr<const VertexPath> shape;  // held, so its address names no other shape
    glm::mat4 transform;
    std::shared_ptr<const VertexPath> world;
};

constexpr std::size_t kKeptWorldPaths = 8;  // a level's pieces, with room to spare

std::deque<KeptWorldPath>& KeptWorldPaths() {
    static KeptStore<std::deque<KeptWorldPath>> kept;
    return kept.Get();
}

std::shared_ptr<const VertexPath> WorldPathOf(const std::shared_ptr<const VertexPath>& shape,
                                              const BezierPath& path, float spacing,
                                              const glm::mat4& m) {
    std::deque<KeptWorldPath>& kept = KeptWorldPaths();
    for (const KeptWorldPath& k : kept) {
        // Bit for bit: -0 and 0 compare equal but map a curve differently in the last bit.
        if (k.shape == shape && std::memcmp(&k.transform, &m, sizeof m) == 0) return k.world;
    }
    auto world = std::make_shared<const VertexPath>(path, spacing, m);
    if (kept.size() == kKeptWorldPaths) kept.pop_front();
    kept.push_back({shape, m, world});
    return world;
}

}  // namespace

void PathCreator::Changed() {
    worldValid_ = false;
    local_.reset();
    shape_.reset();
}

BezierPath& PathCreator::EditBezierPath() {
    Changed();
    return bezierPath_;
}

void PathCreator::SetBezierPath(BezierPath path) {
    bezierPath_ = std::move(path);
    Changed();
}

void PathCreator::SetVertexSpacing(float spacing) {
    vertexSpacing_ = spacing;
    Changed();
}

const VertexPath& PathCreator::path() const {
    // A ride asks every frame: while the node's matrix has not been worked out again since
    // the last look, it is the matrix that look found, and nothing needs comparing.
    const std::uint32_t revision = node()->worldMatrixRevision();
    if (worldValid_ && revision == worldCheckedAt_) return *world_;
    // The node's matrix is recomputed from its placement each time, so an unmoved node gives
    // the very same matrix and exact comparison is safe.
    const glm::mat4 m = node()->localToWorld();
    worldCheckedAt_ = revision;
    if (!worldValid_ || m != worldBuiltFor_) {
        // Bezier curves map exactly under affine maps, so mapping the control points and
        // measuring afterwards keeps the spacing and lengths true in world units.
        world_ = shape_ ? WorldPathOf(shape_, bezierPath_, vertexSpacing_, m)
                        : std::make_shared<const VertexPath>(bezierPath_, vertexSpacing_, m);
        worldBuiltFor_ = m;
        worldValid_ = true;
    }
    return *world_;
}

const VertexPath& PathCreator::localPath() const {
    if (!local_) local_ = std::make_shared<const VertexPath>(bezierPath_, vertexSpacing_);
    return *local_;
}

}  // namespace engine
