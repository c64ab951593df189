#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

namespace engine {

/// Holds a Bezier path in its node's local space and serves it measured in world space, so
/// the path moves, turns and scales with the node. Rebuilt on first use after the node moved
/// or the path changed.
class PathCreator final : public Component {
  public:
    PathCreator() = default;
    explicit PathCreator(BezierPath path, float vertexSpacing = VertexPath::kDefaultSpacing)
        : bezierPath_(std::move(path)), vertexSpacing_(vertexSpacing) {}
    /// With the local sampling made already, from this very path and spacing: every piece of
    /// one shape can share one, since it does not depend on where the node stands. That
    /// sampling also names the shape, so the world paths of such pieces are kept for a while
    /// by shape and placement: a level built again puts them where they stood.
    PathCreator(BezierPath path, float vertexSpacing, std::shared_ptr<const VertexPath> local)
        : bezierPath_(std::move(path)),
          vertexSpacing_(vertexSpacing),
          local_(std::move(local)),
          shape_(local_) {}

    const BezierPath& bezierPath() const { return bezierPath_; }
    /// The path for editing; the vertex paths are rebuilt on their next use.
    BezierPath& EditBezierPath();
    void SetBezierPath(BezierPath path);

    /// Largest distance between neighbouring vertices, in world units.
    float vertexSpacing() const { return vertexSpacing_; }
    void SetVertexSpacing(float spacing);

    /// The path in world space. The reference stays valid until the node moves or the path
    /// changes and this is asked again.
    const VertexPath& path() const;
    /// path() as shared: pieces of one shape standing alike are handed the same object, which
    /// stays alive as long as it is held.
    std::shared_ptr<const VertexPath> sharedPath() const {
        path();
        return world_;
    }
    /// The path in the node's local space; the reference stays valid until the path changes.
    const VertexPath& localPath() const;

  private:
    BezierPath bezierPath_;
    float vertexSpacing_ = VertexPath::kDefaultSpacing;
    void Changed();

    mutable std::shared_ptr<const VertexPath> world_;
    mutable std::shared_ptr<const VertexPath> local_;
    // The shared sampling given at construction while the path is still that shape, else null.
    std::shared_ptr<const VertexPath> shape_;
    mutable glm::mat4 worldBuiltFor_{1.0f};
    // The node's world matrix revision when the world path was last found to fit it.
    mutable std::uint32_t worldCheckedAt_ = 0;
    mutable bool worldValid_ = false;
};

}  // namespace engine
