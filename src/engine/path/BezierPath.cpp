#include "engine/path/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

glm::vec3 SafeNormalize(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 1e-9f ? v / len : glm::vec3(0.0f);
}

// Handle length, as a share of the chord, that makes a cubic hug the circular arc which leaves
// at angle alpha to its chord: (4/3)·tan(θ/4)·r with θ = 2·alpha and chord = 2·r·sin(alpha).
// Tends to 1/3 (even speed on a straight line) as alpha goes to 0.
float ArcHandleShare(glm::vec3 dir, glm::vec3 chordDir) {
    const float c = std::clamp(glm::dot(dir, chordDir), 0.0f, 1.0f);  // at most a right angle
    const float alpha = std::acos(c);
    if (alpha < 1e-4f) return 1.0f / 3.0f;
    return (2.0f / 3.0f) * std::tan(alpha * 0.5f) / std::sin(alpha);
}

}  // namespace

BezierPath::BezierPath(std::vector<BezierAnchor> anchors, bool closed, PathSpace space)
    : anchors_(std::move(anchors)), closed_(closed), space_(space) {
    RefreshAutoHandles();
}

BezierPath BezierPath::Smooth(const std::vector<glm::vec3>& points, bool closed, PathSpace space) {
    std::vector<BezierAnchor> anchors;
    anchors.reserve(points.size());
    for (const glm::vec3& p : points)
        anchors.push_back(BezierAnchor::Auto(p));
    return BezierPath(std::move(anchors), closed, space);
}

void BezierPath::SetAnchor(std::size_t i, const BezierAnchor& anchor) {
    if (i >= anchors_.size()) return;
    anchors_[i] = anchor;
    RefreshAutoHandles();
}

void BezierPath::AddAnchor(const BezierAnchor& anchor) {
    anchors_.push_back(anchor);
    RefreshAutoHandles();
}

void BezierPath::InsertAnchor(std::size_t index, const BezierAnchor& anchor) {
    anchors_.insert(
        anchors_.begin() + static_cast<std::ptrdiff_t>(std::min(index, anchors_.size())), anchor);
    RefreshAutoHandles();
}

void BezierPath::RemoveAnchor(std::size_t i) {
    if (i >= anchors_.size()) return;
    anchors_.erase(anchors_.begin() + static_cast<std::ptrdiff_t>(i));
    RefreshAutoHandles();
}

void BezierPath::SetTwist(std::size_t i, float degrees) {
    if (i < anchors_.size()) anchors_[i].twist = degrees;
}

void BezierPath::SetClosed(bool closed) {
    closed_ = closed;
    RefreshAutoHandles();
}

void BezierPath::SetSpace(PathSpace space) {
    space_ = space;
    RefreshAutoHandles();
}

std::size_t BezierPath::segmentCount() const {
    if (anchors_.size() < 2) return 0;
    return closed_ ? anchors_.size() : anchors_.size() - 1;
}

std::size_t BezierPath::SegmentEndAnchor(std::size_t i) const {
    return anchors_.empty() ? 0 : (i + 1) % anchors_.size();
}

std::array<glm::vec3, 4> BezierPath::SegmentPoints(std::size_t i) const {
    const BezierAnchor& a = anchors_[i];
    const BezierAnchor& b = anchors_[SegmentEndAnchor(i)];
    std::array<glm::vec3, 4> p{a.position, a.position + a.handleOut, b.position + b.handleIn,
                               b.position};
    if (space_ == PathSpace::xz) {
        for (glm::vec3& q : p)
            q.y = 0.0f;
    }
    return p;
}

glm::vec3 BezierPath::Evaluate(std::size_t segment, float t) const {
    const auto p = SegmentPoints(segment);
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

void BezierPath::RefreshAutoHandles() {
    const std::size_t n = anchors_.size();
    if (n == 0) return;
    std::vector<glm::vec3> pos(n);
    for (std::size_t i = 0; i < n; ++i) {
        pos[i] = anchors_[i].position;
        if (space_ == PathSpace::xz) pos[i].y = 0.0f;
    }
    const auto hasPrev = [&](std::size_t i) { return closed_ ? n > 1 : i > 0; };
    const auto hasNext = [&](std::size_t i) { return closed_ ? n > 1 : i + 1 < n; };
    const auto prev = [&](std::size_t i) { return (i + n - 1) % n; };
    const auto next = [&](std::size_t i) { return (i + 1) % n; };

    // Direction of travel at each anchor. Interior automatic anchors bisect the turn; the ends
    // of an open path wait for their neighbour's direction and mirror it across the chord, so
    // the end segment is a circular arc.
    std::vector<glm::vec3> dir(n, glm::vec3(0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        const BezierAnchor& a = anchors_[i];
        if (!a.autoHandles) {
            dir[i] = SafeNormalize(a.handleOut);
            if (dir[i] == glm::vec3(0.0f)) dir[i] = SafeNormalize(-a.handleIn);
            if (dir[i] == glm::vec3(0.0f) && hasNext(i))
                dir[i] = SafeNormalize(pos[next(i)] - pos[i]);
        } else if (hasPrev(i) && hasNext(i)) {
            const glm::vec3 in = SafeNormalize(pos[i] - pos[prev(i)]);
            const glm::vec3 out = SafeNormalize(pos[next(i)] - pos[i]);
            dir[i] = SafeNormalize(in + out);
            if (dir[i] == glm::vec3(0.0f)) dir[i] = out;  // the path doubles back
        }
    }
    if (!closed_ && n >= 2) {
        if (anchors_[0].autoHandles) {
            const glm::vec3 c = SafeNormalize(pos[1] - pos[0]);
            const glm::vec3 d1 = dir[1] == glm::vec3(0.0f) ? c : dir[1];
            dir[0] = SafeNormalize(2.0f * glm::dot(c, d1) * c - d1);
        }
        if (anchors_[n - 1].autoHandles) {
            const glm::vec3 c = SafeNormalize(pos[n - 1] - pos[n - 2]);
            const glm::vec3 d0 = dir[n - 2] == glm::vec3(0.0f) ? c : dir[n - 2];
            dir[n - 1] = SafeNormalize(2.0f * glm::dot(c, d0) * c - d0);
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        BezierAnchor& a = anchors_[i];
        if (!a.autoHandles) continue;
        a.handleIn = a.handleOut = glm::vec3(0.0f);
        if (hasNext(i)) {
            const glm::vec3 chord = pos[next(i)] - pos[i];
            const float len = glm::length(chord);
            if (len > 0.0f) a.handleOut = dir[i] * len * ArcHandleShare(dir[i], chord / len);
        }
        if (hasPrev(i)) {
            const glm::vec3 chord = pos[i] - pos[prev(i)];
            const float len = glm::length(chord);
            if (len > 0.0f) a.handleIn = -dir[i] * len * ArcHandleShare(dir[i], chord / len);
        }
        // An open path's end handle shapes nothing yet; mirror it so closing the path later
        // starts from a smooth join.
        if (!hasPrev(i)) a.handleIn = -a.handleOut;
        if (!hasNext(i)) a.handleOut = -a.handleIn;
    }
}

}  // namespace engine
