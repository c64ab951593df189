#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

/// Poisson disc sampling (Bridson's, spawning from a random earlier point each pass) driven by
/// the engine's global random generator, so a seed reproduces a layout draw for draw.
class PoissonDiscSampling {
  public:
    /// grid[col][row]: k > 0 means point k - 1 lies in that cell.
    using Grid = std::vector<std::vector<std::int32_t>>;

    /// Points at least radius apart inside islandRect's size, grown from its centre, returned
    /// in the order of acceptance as (x + offset.x, 0.125, y + offset.y). The last few answers
    /// are remembered: asked again from the same generator state, it gives the same points and
    /// leaves the generator where sampling would have, without sampling.
    static std::vector<glm::vec3> GeneratePoints(float radius, const engine::Rect& islandRect,
                                                 glm::vec2 offsetValues,
                                                 std::int32_t numSamplesBeforeRejection);
    /// The candidate lies in [0, width) x [0, height) and no point of the 5 x 5 cells round
    /// it is nearer than radius.
    static bool IsValid(glm::vec2 candidate, glm::vec2 sampleRegionSize, float cellSize,
                        float radius, const std::vector<glm::vec2>& points, const Grid& grid);

    /// The height every sample is given.
    static constexpr float kSampleHeight = 0.125f;

  private:
    /// GeneratePoints without the memory of earlier answers.
    static std::vector<glm::vec3> Sample(float radius, const engine::Rect& islandRect,
                                         glm::vec2 offsetValues,
                                         std::int32_t numSamplesBeforeRejection);
};
