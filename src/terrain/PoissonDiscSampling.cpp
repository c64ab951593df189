#include "terrain/PoissonDiscSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/core/KeptBuilds.h"
#include "engine/core/Random.h"

namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kPi = 3.1415927f;

// The cell of a coordinate; clamped because x / cellSize may round up onto the far edge.
std::int32_t CellOf(float v, float cellSize, std::size_t count) {
    const auto cell = static_cast<std::int32_t>(v / cellSize);
    return std::clamp(cell, 0, std::max(0, static_cast<std::int32_t>(count) - 1));
}

// A sampling is a function of its arguments and the generator's state alone, and a level
// built again (a restart, the solver's next try) asks for the very same ones: the last few
// answers are kept with the state each left the generator in.
struct Sampling {
    engine::Random::State before;
    float radius;
    engine::Rect rect;
    glm::vec2 offset;
    std::int32_t samples;
    std::vector<glm::vec3> points;
    engine::Random::State after;

    bool Matches(const Sampling& o) const {
        // Bit for bit: a float that compares equal but differs (0 and -0) may sample
        // differently.
        return before == o.before && samples == o.samples &&
               std::memcmp(&radius, &o.radius, sizeof radius) == 0 &&
               std::memcmp(&rect, &o.rect, sizeof rect) == 0 &&
               std::memcmp(&offset, &o.offset, sizeof offset) == 0;
    }
};

constexpr std::size_t kKeptSamplings = 32;  // a level's sections, three kinds each, and more

std::deque<Sampling>& KeptSamplings() {
    static engine::KeptStore<std::deque<Sampling>> kept;
    return kept.Get();
}

}  // namespace

std::vector<glm::vec3> PoissonDiscSampling::GeneratePoints(float radius,
                                                           const engine::Rect& islandRect,
                                                           glm::vec2 offsetValues,
                                                           std::int32_t numSamplesBeforeRejection) {
    Sampling key{engine::Random::state(),   radius, islandRect, offsetValues,
                 numSamplesBeforeRejection, {},     {}};
    std::deque<Sampling>& kept = KeptSamplings();
    for (const Sampling& s : kept) {
        if (!s.Matches(key)) continue;
        engine::Random::SetState(s.after);
        return s.points;
    }
    key.points = Sample(radius, islandRect, offsetValues, numSamplesBeforeRejection);
    key.after = engine::Random::state();
    if (kept.size() == kKeptSamplings) kept.pop_front();
    kept.push_back(key);
    return key.points;
}

std::vector<glm::vec3> PoissonDiscSampling::Sample(float radius, const engine::Rect& islandRect,
                                                   glm::vec2 offsetValues,
                                                   std::int32_t numSamplesBeforeRejection) {
    const glm::vec2 regionSize{islandRect.width, islandRect.height};
    const float cellSize = radius / kSqrt2;
    const auto cols = static_cast<std::size_t>(std::max(0.0f, std::ceil(regionSize.x / cellSize)));
    const auto rows = static_cast<std::size_t>(std::max(0.0f, std::ceil(regionSize.y / cellSize)));
    // The same cells and the same test as IsValid, in one block of memory: a section's
    // decoration draws some ten thousand candidates, each looking at 25 cells. The block has a
    // border of two empty cells on every side, so the 5 x 5 cells round any cell of the region
    // are all in it and none needs clamping; empty cells never reject, so the answer is IsValid's.
    constexpr std::size_t kBorder = 2;
    const std::size_t stride = rows + 2 * kBorder;
    const auto step = static_cast<std::ptrdiff_t>(stride);
    std::vector<std::int32_t> grid((cols + 2 * kBorder) * stride, 0);
    const float radiusSquared = radius * radius;

    std::vector<glm::vec2> points;
    // Where the candidate's cell lies in the block, or none when it is out of the region or
    // near an earlier point.
    constexpr std::size_t kRejected = static_cast<std::size_t>(-1);
    const auto cellIfValid = [&](glm::vec2 candidate) {
        if (!(candidate.x >= 0.0f && candidate.x < regionSize.x && candidate.y >= 0.0f &&
              candidate.y < regionSize.y))
            return kRejected;
        if (cols == 0 || rows == 0) return kRejected;
        const std::size_t cell =
            (static_cast<std::size_t>(CellOf(candidate.x, cellSize, cols)) + kBorder) * stride +
            static_cast<std::size_t>(CellOf(candidate.y, cellSize, rows)) + kBorder;
        const std::int32_t* at = grid.data() + cell;
        const auto near = [&](std::ptrdiff_t offset) {
            const std::int32_t k = at[offset];
            if (k <= 0) return false;
            const glm::vec2 d = candidate - points[static_cast<std::size_t>(k - 1)];
            return glm::dot(d, d) < radiusSquared;
        };
        // Most candidates fall where the decoration is already full: a point in the 3 x 3
        // cells round the candidate rejects it soonest, so those are looked at first (its own
        // and the four beside it before the corners) and the outer ring only after them. The
        // answer does not depend on the order.
        if (near(0) || near(-1) || near(1) || near(-step) || near(step)) return kRejected;
        if (near(-step - 1) || near(-step + 1) || near(step - 1) || near(step + 1))
            return kRejected;
        for (std::ptrdiff_t dy = -2; dy <= 2; ++dy) {
            if (near(-2 * step + dy) || near(2 * step + dy)) return kRejected;
        }
        for (std::ptrdiff_t dx = -1; dx <= 1; ++dx) {
            if (near(dx * step - 2) || near(dx * step + 2)) return kRejected;
        }
        return cell;
    };

    std::vector<glm::vec2> spawnPoints{islandRect.center()};
    engine::Random::Borrowed random;  // the candidates' draws, tens of thousands a level
    while (!spawnPoints.empty()) {
        const std::int32_t spawnIndex =
            random.Range(0, static_cast<std::int32_t>(spawnPoints.size()));
        const glm::vec2 centre = spawnPoints[static_cast<std::size_t>(spawnIndex)];
        bool accepted = false;
        for (std::int32_t i = 0; i < numSamplesBeforeRejection; ++i) {
            const float angle = random.value() * kPi * 2.0f;
            const glm::vec2 direction{std::sin(angle), std::cos(angle)};
            const float distance = random.Range(radius, 2.0f * radius);
            const glm::vec2 candidate = centre + direction * distance;
            if (const std::size_t cell = cellIfValid(candidate); cell != kRejected) {
                points.push_back(candidate);
                spawnPoints.push_back(candidate);
                grid[cell] = static_cast<std::int32_t>(points.size());
                accepted = true;
                break;
            }
        }
        if (!accepted) spawnPoints.erase(spawnPoints.begin() + spawnIndex);
    }

    std::vector<glm::vec3> result;
    result.reserve(points.size());
    for (const glm::vec2 p : points)
        result.emplace_back(p.x + offsetValues.x, kSampleHeight, p.y + offsetValues.y);
    return result;
}

bool PoissonDiscSampling::IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize,
                                  float radius, const std::vector<glm::vec2>& points,
                                  const Grid& grid) {
    if (!(candidate.x >= 0.0f && candidate.x < sampleRegionSize.x && candidate.y >= 0.0f &&
          candidate.y < sampleRegionSize.y))
        return false;
    const std::size_t cols = grid.size();
    const std::size_t rows = cols > 0 ? grid[0].size() : 0;
    if (cols == 0 || rows == 0) return false;
    const std::int32_t cx = CellOf(candidate.x, cellSize, cols);
    const std::int32_t cy = CellOf(candidate.y, cellSize, rows);
    const std::int32_t lastCol = static_cast<std::int32_t>(cols) - 1;
    const std::int32_t lastRow = static_cast<std::int32_t>(rows) - 1;
    for (std::int32_t gx = std::max(0, cx - 2); gx <= std::min(cx + 2, lastCol); ++gx) {
        for (std::int32_t gy = std::max(0, cy - 2); gy <= std::min(cy + 2, lastRow); ++gy) {
            const std::int32_t k = grid[static_cast<std::size_t>(gx)][static_cast<std::size_t>(gy)];
            if (k <= 0 || static_cast<std::size_t>(k) > points.size()) continue;
            const glm::vec2 d = candidate - points[static_cast<std::size_t>(k - 1)];
            if (glm::dot(d, d) < radius * radius) return false;
        }
    }
    return true;
}
