#include <gtest/gtest.h>

#include <cmath>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<glm::vec3> CirclePoints(int count, float radius) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        points.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return points;
}

}  // namespace

TEST(BezierPath, SegmentsOfOpenAndClosedPaths) {
    BezierPath path = BezierPath::Smooth({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}});
    EXPECT_EQ(path.segmentCount(), 2u);
    path.SetClosed(true);
    EXPECT_EQ(path.segmentCount(), 3u);
    EXPECT_EQ(path.SegmentEndAnchor(2), 0u);
    EXPECT_EQ(BezierPath().segmentCount(), 0u);
    EXPECT_EQ(BezierPath::Smooth({{1, 2, 3}}).segmentCount(), 0u);

    const auto p = path.SegmentPoints(0);
    EXPECT_EQ(p[0], path.anchor(0).position);
    EXPECT_EQ(p[1], path.anchor(0).position + path.anchor(0).handleOut);
    EXPECT_EQ(p[2], path.anchor(1).position + path.anchor(1).handleIn);
    EXPECT_EQ(p[3], path.anchor(1).position);
    EXPECT_EQ(path.Evaluate(0, 0.0f), p[0]);
    EXPECT_EQ(path.Evaluate(0, 1.0f), p[3]);
}

TEST(BezierPath, AutomaticHandlesThroughCirclePointsMakeACircle) {
    // Four and eight points on a circle of radius 5; the closed smooth path should stay within
    // 0.1 % of the radius and have a length within 0.1 % of 2 pi r.
    for (int count : {4, 8}) {
        const float r = 5.0f;
        const VertexPath vp(BezierPath::Smooth(CirclePoints(count, r), true), 0.05f);
        EXPECT_NEAR(vp.length(), 2.0f * kPi * r, 2.0f * kPi * r * 1e-3f) << count;
        float worst = 0.0f;
        for (std::size_t i = 0; i < vp.vertexCount(); ++i)
            worst = std::max(worst, std::abs(glm::length(vp.point(i)) - r));
        EXPECT_LT(worst, r * 1e-3f) << count;
    }
}

TEST(BezierPath, AutomaticHandlesOnALineGiveEvenSpeed) {
    // Unevenly spaced anchors on a line: distance along the path equals distance in space.
    const VertexPath vp(BezierPath::Smooth({{0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, 8}}));
    EXPECT_NEAR(vp.length(), 8.0f, 1e-4f);
    for (float d : {0.5f, 1.0f, 3.3f, 7.5f})
        EXPECT_NEAR(vp.PointAtDistance(d).z, d, 1e-4f) << d;
}

TEST(BezierPath, ExplicitAnchorsKeepTheirHandles) {
    // A coaster piece leaves and arrives flat along +z whatever the middle does.
    BezierPath path({BezierAnchor::Through({0, 0, 0}, {0, 0, 2}), BezierAnchor::Auto({1, 3, 4}),
                     BezierAnchor::Through({0, 0, 8}, {0, 0, 2})});
    EXPECT_EQ(path.anchor(0).handleOut, glm::vec3(0, 0, 2));
    EXPECT_EQ(path.anchor(2).handleIn, glm::vec3(0, 0, -2));
    // The automatic middle handles are mirrored (a smooth join) and follow a moved anchor.
    const glm::vec3 before = path.anchor(1).handleOut;
    EXPECT_NEAR(glm::length(path.anchor(1).handleIn + path.anchor(1).handleOut), 0.0f, 1e-5f);
    path.SetAnchor(1, BezierAnchor::Auto({-2, 3, 4}));
    EXPECT_NE(path.anchor(1).handleOut, before);
    EXPECT_EQ(path.anchor(0).handleOut, glm::vec3(0, 0, 2));

    const VertexPath vp(path);
    const glm::vec3 start = vp.DirectionAtDistance(0.0f);
    const glm::vec3 end = vp.DirectionAtDistance(vp.length());
    EXPECT_NEAR(start.z, 1.0f, 1e-5f);
    EXPECT_NEAR(end.z, 1.0f, 1e-5f);
}

TEST(BezierPath, FlattenedPathDropsHeight) {
    BezierPath path = BezierPath::Smooth({{0, 0, 0}, {2, 5, 2}, {4, -3, 0}}, false, PathSpace::xz);
    const VertexPath vp(path, 0.05f);
    EXPECT_EQ(vp.space(), PathSpace::xz);
    for (std::size_t i = 0; i < vp.vertexCount(); ++i) {
        EXPECT_EQ(vp.point(i).y, 0.0f);
        EXPECT_NEAR(vp.normal(i).y, 1.0f, 1e-6f);
    }
    // The same points already on the plane give the same path.
    const VertexPath flat(BezierPath::Smooth({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}}), 0.05f);
    EXPECT_NEAR(vp.length(), flat.length(), 1e-5f);
}
