#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/path/VertexPath.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;

// A quarter circle of radius r in the x–z plane from (r, 0, 0) to (0, 0, r), heading +z then
// −x, with the classic handle length (4/3)·tan(pi/8)·r. The cubic strays from the circle by
// at most 0.03 % of r.
BezierPath QuarterCircle(float r) {
    const float k = 4.0f / 3.0f * std::tan(kPi / 8.0f) * r;
    return BezierPath({BezierAnchor::Through({r, 0, 0}, {0, 0, k}),
                       BezierAnchor::Through({0, 0, r}, {-k, 0, 0})});
}

// A vertical loop: in along +z, once round a circle of radius about 2 in the y–z plane while
// drifting 1 along x (so the track clears itself), out along +z.
BezierPath VerticalLoop() {
    return BezierPath({BezierAnchor::Through({0, 0, -4}, {0, 0, 1.5f}),
                       BezierAnchor::Auto({0, 0, 0}), BezierAnchor::Auto({0.25f, 2, 2}),
                       BezierAnchor::Auto({0.5f, 4, 0}), BezierAnchor::Auto({0.75f, 2, -2}),
                       BezierAnchor::Auto({1, 0, 0}),
                       BezierAnchor::Through({1, 0, 4}, {0, 0, 1.5f})});
}

float MinConsecutiveNormalDot(const VertexPath& vp, bool acrossJoin) {
    float worst = 1.0f;
    const std::size_t n = vp.vertexCount();
    for (std::size_t i = 0; i + 1 < n; ++i)
        worst = std::min(worst, glm::dot(vp.normal(i), vp.normal(i + 1)));
    if (acrossJoin) worst = std::min(worst, glm::dot(vp.normal(n - 1), vp.normal(0)));
    return worst;
}

void ExpectFrameOrthonormal(const VertexPath& vp) {
    for (std::size_t i = 0; i < vp.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(vp.tangent(i)), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(glm::length(vp.normal(i)), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(glm::dot(vp.tangent(i), vp.normal(i)), 0.0f, 1e-4f) << i;
    }
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what = "") {
    EXPECT_LT(glm::length(a - b), tol) << what << " (" << a.x << ", " << a.y << ", " << a.z
                                       << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

TEST(VertexPath, StraightLineWithUnevenHandlesIsMeasuredByArcLength) {
    // Control points at z = 0, 6, 9, 10: the curve parameter runs fast at the start and slow at
    // the end, so a distance must not be read as a share of the parameter.
    const BezierPath path({{glm::vec3(0), glm::vec3(0), glm::vec3(0, 0, 6)},
                           {glm::vec3(0, 0, 10), glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)}});
    const VertexPath vp(path, 0.1f);
    EXPECT_NEAR(vp.length(), 10.0f, 1e-4f);
    EXPECT_EQ(vp.vertexCount(), 101u);
    EXPECT_NEAR(vp.spacing(), 0.1f, 1e-6f);
    for (std::size_t i = 0; i < vp.vertexCount(); ++i) {
        EXPECT_NEAR(vp.point(i).z, 0.1f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(vp.time(i), static_cast<float>(i) / 100.0f, 1e-6f) << i;
        ExpectNear(vp.tangent(i), {0, 0, 1}, 1e-5f);
        ExpectNear(vp.normal(i), {0, 1, 0}, 1e-5f);
    }
    for (float d : {0.25f, 3.0f, 7.77f, 9.99f})
        ExpectNear(vp.PointAtDistance(d), {0, 0, d}, 1e-4f);
    const glm::quat q = vp.RotationAtDistance(4.0f);
    EXPECT_GT(std::abs(q.w), 1.0f - 1e-5f);  // identity: +z forward, +y up

    // A coarser spacing rounds the vertex count up so no gap exceeds it.
    const VertexPath coarse(path, 0.3f);
    EXPECT_EQ(coarse.vertexCount(), 35u);
    EXPECT_LE(coarse.spacing(), 0.3f);
}

TEST(VertexPath, QuarterCircleMatchesTheArc) {
    // Tolerance: 0.2 % of the radius for points, 0.05 % of the length (the cubic itself is
    // that close to a true circle).
    const float r = 5.0f;
    const VertexPath vp(QuarterCircle(r), 0.05f);
    const float arc = kPi * r / 2.0f;
    EXPECT_NEAR(vp.length(), arc, arc * 5e-4f);
    for (float s : {0.0f, 1.0f, 2.5f, 4.0f, 6.0f, 7.85f}) {
        const float phi = s / r;
        ExpectNear(vp.PointAtDistance(s), {r * std::cos(phi), 0, r * std::sin(phi)}, r * 2e-3f,
                   "point");
        ExpectNear(vp.DirectionAtDistance(s), {-std::sin(phi), 0, std::cos(phi)}, 2e-3f,
                   "direction");
        // Flat curve: the track's up stays world up, and a rider faces along the track.
        ExpectNear(vp.NormalAtDistance(s), {0, 1, 0}, 1e-4f, "normal");
        const glm::quat q = vp.RotationAtDistance(s);
        ExpectNear(q * glm::vec3(0, 0, 1), vp.DirectionAtDistance(s), 1e-4f, "forward");
        ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f, "up");
    }
    // Vertices are evenly spaced along the curve.
    for (std::size_t i = 0; i + 1 < vp.vertexCount(); ++i)
        EXPECT_NEAR(glm::length(vp.point(i + 1) - vp.point(i)), vp.spacing(), 1e-4f) << i;
    ExpectFrameOrthonormal(vp);
}

TEST(VertexPath, StopHoldsBothEnds) {
    const VertexPath vp(QuarterCircle(5.0f));
    const float len = vp.length();
    ExpectNear(vp.PointAtDistance(-3.0f), {5, 0, 0}, 1e-5f);
    ExpectNear(vp.PointAtDistance(len + 3.0f), {0, 0, 5}, 1e-5f);
    ExpectNear(vp.PointAtDistance(len), {0, 0, 5}, 1e-5f);
    ExpectNear(vp.PointAtDistance(1e9f), {0, 0, 5}, 1e-5f);
    ExpectNear(vp.DirectionAtDistance(-1.0f), {0, 0, 1}, 1e-5f);
    ExpectNear(vp.DirectionAtDistance(len + 1.0f), {-1, 0, 0}, 1e-5f);
    const glm::quat a = vp.RotationAtDistance(-1.0f);
    const glm::quat b = vp.RotationAtDistance(0.0f);
    EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-6f);
    // Open paths wrap only when asked.
    ExpectNear(vp.PointAtDistance(len + 1.0f, EndOfPath::loop), vp.PointAtDistance(1.0f), 1e-4f);
}

TEST(VertexPath, FrameStaysContinuousRoundAVerticalLoop) {
    const VertexPath vp(VerticalLoop(), 0.1f);
    EXPECT_GT(MinConsecutiveNormalDot(vp, false), 0.99f);
    ExpectFrameOrthonormal(vp);
    // Upside down at the top, upright again on the way out: the rider rides on the track.
    std::size_t top = 0;
    for (std::size_t i = 0; i < vp.vertexCount(); ++i)
        if (vp.point(i).y > vp.point(top).y) top = i;
    EXPECT_LT(vp.normal(top).y, -0.95f);
    EXPECT_LT((vp.RotationAtDistance(vp.distance(top)) * glm::vec3(0, 1, 0)).y, -0.95f);
    // The normal points into the loop: from the top point towards the loop's middle.
    const glm::vec3 inward = glm::normalize(glm::vec3(0.5f, 2, 0) - vp.point(top));
    EXPECT_GT(glm::dot(vp.normal(top), inward), 0.95f);
    EXPECT_GT(vp.NormalAtDistance(0.0f).y, 0.9999f);
    EXPECT_GT(vp.NormalAtDistance(vp.length()).y, 0.9999f);

    // The purely rotation-minimising frame is just as continuous but leaves this sideways-
    // drifting loop rolled by about 28 degrees.
    BezierPath raw = VerticalLoop();
    raw.SetUprightEnds(false);
    const VertexPath rolled(raw, 0.1f);
    EXPECT_GT(MinConsecutiveNormalDot(rolled, false), 0.99f);
    EXPECT_LT(rolled.NormalAtDistance(rolled.length()).y, 0.95f);
    // The correction goes where the track turns: the nearly straight run in keeps its frame.
    EXPECT_GT(glm::dot(vp.NormalAtDistance(0.5f), rolled.NormalAtDistance(0.5f)), 0.9999f);
}

TEST(VertexPath, ClosedNonPlanarPathClosesItsFrame) {
    // A warped ring round which the transported frame comes back turned by about 57 degrees;
    // that turn must be spread out rather than left as a kink at the join.
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
        pts.emplace_back(4.0f * std::cos(a), 2.0f * std::sin(2.0f * a) + 1.5f * std::cos(a),
                         3.0f * std::sin(a));
    }
    const VertexPath vp(BezierPath::Smooth(pts, true), 0.1f);
    EXPECT_TRUE(vp.isClosedLoop());
    ExpectFrameOrthonormal(vp);
    EXPECT_GT(MinConsecutiveNormalDot(vp, true), 0.995f);
    // No repeated vertex at the join; the last one is a step short of the first.
    const std::size_t n = vp.vertexCount();
    EXPECT_NEAR(glm::length(vp.point(n - 1) - vp.point(0)), vp.spacing(), 1e-3f);
    EXPECT_NEAR(vp.time(n - 1), 1.0f - 1.0f / static_cast<float>(n), 1e-5f);
    // Distance at the length is back at the start, with the start's frame.
    ExpectNear(vp.PointAtDistance(vp.length()), vp.point(0), 1e-4f);
    ExpectNear(vp.NormalAtDistance(vp.length()), vp.normal(0), 1e-3f);
    ExpectNear(vp.PointAtDistance(vp.length() + 2.0f, EndOfPath::loop), vp.PointAtDistance(2.0f),
               1e-4f);
    ExpectNear(vp.PointAtDistance(-2.0f, EndOfPath::loop), vp.PointAtDistance(vp.length() - 2.0f),
               1e-4f);
}

TEST(VertexPath, TwistRollsTheTrackAboutItsDirection) {
    // Straight along +z; a right-handed roll about +z turns up (+y) towards −x.
    BezierPath path = BezierPath::Smooth({{0, 0, 0}, {0, 0, 10}});
    path.SetTwist(1, 90.0f);
    const VertexPath quarter(path);
    const float h = std::sqrt(0.5f);
    ExpectNear(quarter.NormalAtDistance(0.0f), {0, 1, 0}, 1e-4f);
    ExpectNear(quarter.NormalAtDistance(5.0f), {-h, h, 0}, 1e-3f);
    ExpectNear(quarter.NormalAtDistance(10.0f), {-1, 0, 0}, 1e-4f);

    // A corkscrew: 0 to 360 over one segment rolls a full turn, upside down halfway.
    path.SetTwist(1, 360.0f);
    const VertexPath screw(path);
    ExpectNear(screw.NormalAtDistance(5.0f), {0, -1, 0}, 1e-3f);
    ExpectNear(screw.NormalAtDistance(10.0f), {0, 1, 0}, 1e-3f);
    EXPECT_GT(MinConsecutiveNormalDot(screw, false), 0.99f);
}

TEST(VertexPath, TransformMapsThePathIntoWorldUnits) {
    const float r = 5.0f;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, 1, 0));
    m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(2.0f));
    const VertexPath vp(QuarterCircle(r), 0.1f, m);
    EXPECT_NEAR(vp.length(), kPi * r, kPi * r * 5e-4f);
    ExpectNear(vp.PointAtDistance(0.0f), glm::vec3(m * glm::vec4(r, 0, 0, 1)), 1e-4f);
    ExpectNear(vp.PointAtDistance(vp.length()), glm::vec3(m * glm::vec4(0, 0, r, 1)), 1e-4f);
    EXPECT_LE(vp.spacing(), 0.1f);

    // Squashed along its own plane a flattened path keeps its up square to the plane.
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(1, 3, 0.5f));
    BezierPath flat = QuarterCircle(r);
    flat.SetSpace(PathSpace::xz);
    const VertexPath tilted(flat, 0.1f, tilt);
    const glm::vec3 planeUp = glm::vec3(tilt * glm::vec4(0, 1, 0, 0));
    ExpectNear(tilted.up(), glm::normalize(planeUp), 1e-5f);
    for (std::size_t i = 0; i < tilted.vertexCount(); ++i)
        EXPECT_NEAR(glm::dot(tilted.tangent(i), tilted.up()), 0.0f, 1e-4f);
}

TEST(VertexPath, DegeneratePathsGiveSafeAnswers) {
    const VertexPath empty;
    EXPECT_EQ(empty.vertexCount(), 0u);
    EXPECT_EQ(empty.length(), 0.0f);
    ExpectNear(empty.PointAtDistance(3.0f), {0, 0, 0}, 1e-6f);
    ExpectNear(empty.NormalAtDistance(3.0f), {0, 1, 0}, 1e-6f);

    const VertexPath single(BezierPath::Smooth({{1, 2, 3}}));
    EXPECT_EQ(single.vertexCount(), 1u);
    ExpectNear(single.PointAtDistance(5.0f), {1, 2, 3}, 1e-6f);
    const glm::quat q = single.RotationAtDistance(0.0f);
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));

    // Zero-length handles stop the curve at its anchors; directions there still come out.
    const BezierPath still({{glm::vec3(0), glm::vec3(0), glm::vec3(0)},
                            {glm::vec3(0, 0, 4), glm::vec3(0), glm::vec3(0)}});
    const VertexPath vp(still);
    EXPECT_NEAR(vp.length(), 4.0f, 1e-4f);
    ExpectNear(vp.tangent(0), {0, 0, 1}, 1e-4f);
    ExpectNear(vp.tangent(vp.vertexCount() - 1), {0, 0, 1}, 1e-4f);
    ExpectNear(vp.DirectionAtDistance(0.0f), {0, 0, 1}, 1e-4f);
    ExpectFrameOrthonormal(vp);

    // All anchors in one place, and a silly spacing, are not a crash.
    const VertexPath point(BezierPath::Smooth({{1, 1, 1}, {1, 1, 1}}), -1.0f);
    EXPECT_EQ(point.length(), 0.0f);
    EXPECT_EQ(point.vertexCount(), 1u);
    const VertexPath nan(BezierPath::Smooth({{0, 0, 0}, {0, 0, 1}}), std::nanf(""));
    EXPECT_EQ(nan.vertexCount(), 11u);
    ExpectNear(nan.PointAtDistance(std::nanf("")), {0, 0, 0}, 1e-6f);
}

TEST(VertexPath, VerticalStartFallsBackToAnyUp) {
    // A path that starts straight up cannot lean its up towards world up; it still gets a frame.
    const VertexPath vp(BezierPath::Smooth({{0, 0, 0}, {0, 5, 0}, {0, 8, 3}}));
    ExpectFrameOrthonormal(vp);
    EXPECT_GT(MinConsecutiveNormalDot(vp, false), 0.99f);
}

TEST(VertexPath, PlacementIsThePointAndTheRotationBitForBit) {
    const BezierPath still({{glm::vec3(0), glm::vec3(0), glm::vec3(0)},
                            {glm::vec3(0, 0, 4), glm::vec3(0), glm::vec3(0)}});
    const VertexPath paths[] = {VertexPath(QuarterCircle(5.0f)), VertexPath(VerticalLoop()),
                                VertexPath(still), VertexPath(BezierPath::Smooth({{1, 2, 3}})),
                                VertexPath()};
    for (const VertexPath& vp : paths) {
        for (float d :
             {-1.0f, 0.0f, 0.37f, 2.5f, vp.length(), vp.length() + 1.0f, 1e9f, std::nanf("")}) {
            for (EndOfPath end : {EndOfPath::stop, EndOfPath::loop}) {
                const VertexPath::Placement at = vp.PlacementAtDistance(d, end);
                const glm::vec3 p = vp.PointAtDistance(d, end);
                const glm::quat q = vp.RotationAtDistance(d, end);
                EXPECT_EQ(std::memcmp(&at.point, &p, sizeof p), 0) << d;
                EXPECT_EQ(std::memcmp(&at.rotation, &q, sizeof q), 0) << d;
            }
        }
    }
}
