#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/path/BezierAnchor.h"
#include "engine/path/PathSpace.h"

namespace engine {

/// A chain of cubic Bezier segments through anchors, open or closed, in three dimensions or
/// flattened onto the x–z plane, with an up vector and a twist per anchor. A plain value:
/// build a VertexPath from it to measure and sample it.
class BezierPath {
  public:
    BezierPath() = default;
    explicit BezierPath(std::vector<BezierAnchor> anchors, bool closed = false,
                        PathSpace space = PathSpace::xyz);
    /// A smooth path through the points, every anchor with automatic handles: points on a
    /// circle give a near-perfect circle, points on a line a straight line at even speed.
    static BezierPath Smooth(const std::vector<glm::vec3>& points, bool closed = false,
                             PathSpace space = PathSpace::xyz);

    const std::vector<BezierAnchor>& anchors() const { return anchors_; }
    std::size_t anchorCount() const { return anchors_.size(); }
    /// Anchor i; i must be below anchorCount().
    const BezierAnchor& anchor(std::size_t i) const { return anchors_[i]; }
    /// Replaces anchor i (ignored when out of range) and refreshes automatic handles.
    void SetAnchor(std::size_t i, const BezierAnchor& anchor);
    void AddAnchor(const BezierAnchor& anchor);
    void InsertAnchor(std::size_t index, const BezierAnchor& anchor);
    void RemoveAnchor(std::size_t i);
    void SetTwist(std::size_t i, float degrees);

    bool closed() const { return closed_; }
    void SetClosed(bool closed);
    PathSpace space() const { return space_; }
    void SetSpace(PathSpace space);
    /// The reference up of a three-dimensional path: the track's up at the start leans towards
    /// it. Default world up.
    glm::vec3 up() const { return up_; }
    void SetUp(glm::vec3 up) { up_ = up; }
    /// An open three-dimensional path ends with its track up as near to up() as the end's
    /// direction allows (before twist), the needed roll spread over the path's turns. Off, the
    /// frame is purely rotation-minimising and a loop that drifts sideways comes out rolled.
    /// Default on.
    bool uprightEnds() const { return uprightEnds_; }
    void SetUprightEnds(bool upright) { uprightEnds_ = upright; }

    /// Segments: anchors − 1 for an open path, anchors for a closed one (0 below two anchors).
    std::size_t segmentCount() const;
    /// The four control points of segment i, flattened onto y = 0 for PathSpace::xz.
    std::array<glm::vec3, 4> SegmentPoints(std::size_t i) const;
    /// Index of the anchor at the end of segment i.
    std::size_t SegmentEndAnchor(std::size_t i) const;
    /// Point on segment i at curve parameter t in [0, 1].
    glm::vec3 Evaluate(std::size_t segment, float t) const;

    /// Recomputes every automatic handle from the anchor positions (done by the mutators).
    void RefreshAutoHandles();

  private:
    std::vector<BezierAnchor> anchors_;
    bool closed_ = false;
    PathSpace space_ = PathSpace::xyz;
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    bool uprightEnds_ = true;
};

}  // namespace engine
