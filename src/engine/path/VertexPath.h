#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/path/BezierPath.h"
#include "engine/path/EndOfPath.h"
#include "engine/path/PathSpace.h"

namespace engine {

/// A Bezier path measured and sampled: evenly spaced vertices with point, tangent, normal and
/// time, the length, and point, direction, normal and rotation at any distance. The normal is
/// the track's up: a rotation-minimising frame (no flips round loops) rolled by the anchors'
/// twists, spread so that a closed path's frame meets itself. Built once; queries are cheap.
class VertexPath {
  public:
    static constexpr float kDefaultSpacing = 0.1f;

    /// An empty path: no vertices, length 0.
    VertexPath() = default;
    /// Samples path after mapping it through transform (affine), vertices at most spacing
    /// apart (measured after the mapping). A path with fewer than two anchors gives at most one
    /// vertex and length 0.
    explicit VertexPath(const BezierPath& path, float spacing = kDefaultSpacing,
                        const glm::mat4& transform = glm::mat4(1.0f));

    float length() const { return length_; }
    bool isClosedLoop() const { return closed_; }
    PathSpace space() const { return space_; }
    /// The reference up after the mapping (for PathSpace::xz, the plane's normal).
    glm::vec3 up() const { return up_; }

    std::size_t vertexCount() const { return points_.size(); }
    /// Per vertex i < vertexCount(). A closed path does not repeat its first vertex at the end.
    glm::vec3 point(std::size_t i) const { return points_[i]; }
    glm::vec3 tangent(std::size_t i) const { return tangents_[i]; }
    glm::vec3 normal(std::size_t i) const { return normals_[i]; }
    /// Share of the length from the start to vertex i, 0 at the start, below 1 on a closed path.
    float time(std::size_t i) const { return times_[i]; }
    /// Distance along the path from the start to vertex i.
    float distance(std::size_t i) const { return times_[i] * length_; }
    /// Distance between neighbouring vertices.
    float spacing() const { return step_; }

    /// The point on the curve at distance d from the start.
    glm::vec3 PointAtDistance(float d, EndOfPath end = EndOfPath::stop) const;
    /// Unit direction of travel at distance d.
    glm::vec3 DirectionAtDistance(float d, EndOfPath end = EndOfPath::stop) const;
    /// Unit track up at distance d, square to the direction.
    glm::vec3 NormalAtDistance(float d, EndOfPath end = EndOfPath::stop) const;
    /// Rotation taking +z to the direction and +y to the normal at distance d: a rider's
    /// orientation on the track.
    glm::quat RotationAtDistance(float d, EndOfPath end = EndOfPath::stop) const;
    /// PointAtDistance and RotationAtDistance together, from one look-up of d: a rider's
    /// placement, asked for every frame of a ride.
    struct Placement {
        glm::vec3 point;
        glm::quat rotation;
    };
    Placement PlacementAtDistance(float d, EndOfPath end = EndOfPath::stop) const;
    /// The point at time t (share of the length).
    glm::vec3 PointAtTime(float t, EndOfPath end = EndOfPath::stop) const {
        return PointAtDistance(t * length_, end);
    }

  private:
    struct Sample {
        double distance;
        double t;
        std::size_t segment;
    };
    struct Location {
        std::size_t segment;
        double t;
    };

    double Resolve(float d, EndOfPath end) const;
    /// With from, the search starts at sample *from (one at or before d) and leaves there
    /// the sample found: distances asked in growing order are each found from the last.
    Location Locate(double d, std::size_t* from = nullptr) const;
    glm::dvec3 CurvePoint(Location at) const;
    glm::dvec3 CurveTangent(Location at) const;
    glm::vec3 NormalAt(double d, glm::vec3 tangent) const;
    glm::vec3 DirectionAt(double at, Location where) const;

    std::vector<std::array<glm::dvec3, 4>> segments_;  // already mapped
    std::vector<Sample> samples_;                      // arc-length table, ascending distance
    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> tangents_;
    std::vector<glm::vec3> normals_;
    std::vector<float> times_;
    float length_ = 0.0f;
    float step_ = 0.0f;
    bool closed_ = false;
    PathSpace space_ = PathSpace::xyz;
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    glm::vec3 origin_{0.0f};  // where an empty path's queries point
};

}  // namespace engine
