#include "engine/path/PathCreator.h"

#include "engine/core/Node.h"

namespace engine {

BezierPath& PathCreator::EditBezierPath() {
    worldValid_ = false;
    local_.reset();
    return bezierPath_;
}

void PathCreator::SetBezierPath(BezierPath path) {
    bezierPath_ = std::move(path);
    worldValid_ = false;
    local_.reset();
}

void PathCreator::SetVertexSpacing(float spacing) {
    vertexSpacing_ = spacing;
    worldValid_ = false;
    local_.reset();
}

const VertexPath& PathCreator::path() const {
    // The node's matrix is recomputed from its placement each time, so an unmoved node gives
    // the very same matrix and exact comparison is safe.
    const glm::mat4 m = node()->localToWorld();
    if (!worldValid_ || m != worldBuiltFor_) {
        // Bezier curves map exactly under affine maps, so mapping the control points and
        // measuring afterwards keeps the spacing and lengths true in world units.
        world_ = VertexPath(bezierPath_, vertexSpacing_, m);
        worldBuiltFor_ = m;
        worldValid_ = true;
    }
    return world_;
}

const VertexPath& PathCreator::localPath() const {
    if (!local_) local_ = std::make_shared<const VertexPath>(bezierPath_, vertexSpacing_);
    return *local_;
}

}  // namespace engine
