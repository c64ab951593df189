/*
 * Checks the point sampler's spacing, coverage, repeatability and edge cases. Sampling draws from
 * the global engine::Random, so the tests that sample seed it first, and the same seed with the
 * same arguments must give the same points. Answers may come from memory, which must not change
 * what the generator yields next. The test of a single candidate works apart from this, on a grid
 * built by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "terrain/PoissonDiscSampling.h"

TEST(PoissonDiscSampling, PointsFillTheAreaAtLeastARadiusApartFromTheSeed) {
    const float radius = 1.25f;
    const engine::Rect area{0, 0, 9, 5};
    // The offset's second value shifts z: with this area x runs from -4 up to 5 and z from 10 up
    // to 15, upper ends excluded.
    const glm::vec2 offset{-4, 10};
    engine::Random::InitState(5);
    const auto points = PoissonDiscSampling::GeneratePoints(radius, area, offset, 30);
    engine::Random::InitState(5);
    EXPECT_EQ(points, PoissonDiscSampling::GeneratePoints(radius, area, offset, 30));
    // Keeps the loops below from passing on an empty or nearly empty result.
    ASSERT_GE(points.size(), 8u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 p = points[i];
        EXPECT_FLOAT_EQ(p.y, 0.125f);
        EXPECT_GE(p.x, offset.x);
        EXPECT_LT(p.x, offset.x + area.width);
        EXPECT_GE(p.z, offset.y);
        EXPECT_LT(p.z, offset.y + area.height);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(glm::distance(glm::vec2(p.x, p.z), glm::vec2(points[j].x, points[j].z)),
                      radius);
    }
    // Sampling stops only when no gap of two radii is left.
    for (float x = 0.5f; x < area.width; x += 1.0f)
        for (float y = 0.5f; y < area.height; y += 1.0f) {
            // Probes the centres of the 9 by 5 unit squares, 45 in all. Taking the offset off the
            // points puts both in the area's own coordinates, and each probe needs a point nearer
            // than 2.5.
            float nearest = 1e9f;
            for (const glm::vec3& p : points)
                nearest = std::min(nearest, glm::distance(glm::vec2(p.x - offset.x, p.z - offset.y),
                                                          glm::vec2(x, y)));
            EXPECT_LT(nearest, 2.0f * radius) << x << " " << y;
        }
}

TEST(PoissonDiscSampling, ARememberedAnswerLeavesTheGeneratorWhereSamplingWould) {
    // Arguments no other test uses, so the first answer is sampled.
    const engine::Rect area{0, 0, 7.5f, 6.25f};
    const glm::vec2 offset{3, -2};
    engine::Random::InitState(913);
    const auto sampled = PoissonDiscSampling::GeneratePoints(1.1f, area, offset, 25);
    // The next value drawn serves as a fingerprint of the generator's state after sampling.
    const float nextAfterSampling = engine::Random::value();

    engine::Random::InitState(913);
    EXPECT_EQ(PoissonDiscSampling::GeneratePoints(1.1f, area, offset, 25), sampled);
    // If a remembered answer left the generator at the seed, later draws would depend on whether
    // these points had been asked for before.
    EXPECT_EQ(engine::Random::value(), nextAfterSampling);

    // Another generator state, or other arguments, are another question.
    engine::Random::InitState(914);
    EXPECT_NE(PoissonDiscSampling::GeneratePoints(1.1f, area, offset, 25), sampled);
    engine::Random::InitState(913);
    // Only the offset differs here, so an answer remembered without regard to it would fail.
    EXPECT_NE(PoissonDiscSampling::GeneratePoints(1.1f, area, {3, -1}, 25), sampled);
}

TEST(PoissonDiscSampling, AFlatAreaGivesNoPoints) {
    engine::Random::InitState(1);
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(1.5f, {0, 0, 0, 6}, {2, 0}, 30).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePoints(1.5f, {0, 0, 6, 0}, {2, 0}, 30).empty());
}

TEST(PoissonDiscSampling, ACandidateMustBeInsideAndClearOfNearbyPoints) {
    const float radius = 1.0f;
    // Dividing by the square root of two makes a cell's diagonal equal the radius, about 0.707 a
    // side here. The 4 by 3 area then needs 6 by 5 cells, as 4 / 0.707 is 5.66 and 3 / 0.707 is
    // 4.24.
    const float cellSize = radius / 1.4142135f;
    const glm::vec2 size{4, 3};
    PoissonDiscSampling::Grid grid(6, std::vector<std::int32_t>(5, 0));
    const std::vector<glm::vec2> points{{2.0f, 1.5f}};
    // Cells hold a point's index plus one, with 0 for empty, so points[0] is stored as 1. Its cell
    // is [2][2], from 2.83 and 2.12 cut to whole numbers.
    grid[static_cast<std::size_t>(2.0f / cellSize)][static_cast<std::size_t>(1.5f / cellSize)] = 1;
    struct Case {
        glm::vec2 candidate;
        bool valid;
    };
    // The lower edges count as inside, the upper ones (x = 4, y = 3) do not. The last candidate is
    // 0.7 off on both axes, about 0.99 away, so just too close.
    const Case cases[] = {
        {{0.0f, 0.0f}, true},  {{-0.01f, 1.0f}, false}, {{4.0f, 1.0f}, false},
        {{1.0f, 3.0f}, false}, {{3.9f, 2.9f}, true},    {{2.5f, 1.5f}, false},
        {{3.0f, 1.5f}, true},  // exactly a radius away
        {{2.7f, 2.2f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoissonDiscSampling::IsValid(c.candidate, size, cellSize, radius, points, grid),
                  c.valid)
            << c.candidate.x << " " << c.candidate.y;
}
