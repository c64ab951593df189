#include "common/TilePositionIndex.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace {

// Tiles stand on a grid of 1; one cell per grid square keeps a handful of tiles per cell.
// The cells are centred on the grid's points: neighbours are looked for at grid points, and
// the small box round a grid point then lies in one cell instead of straddling eight.
constexpr float kCellSize = 1.0f;
// Cell coordinates saturate here, far beyond any board, so that no conversion overflows.
constexpr double kCellLimit = 1e15;

}  // namespace

std::size_t TilePositionIndex::CellHash::operator()(const Cell& c) const {
    auto mix = [](std::uint64_t h, std::int64_t v) {
        h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    };
    return static_cast<std::size_t>(mix(mix(mix(0, c.x), c.y), c.z));
}

std::int64_t TilePositionIndex::CellCoord(float v) {
    // NaN lands on the upper limit and infinities on either limit, where the exact distance
    // test still decides.
    const double f = std::floor(static_cast<double>(v) / kCellSize + 0.5);
    if (!(f < kCellLimit)) return static_cast<std::int64_t>(kCellLimit);
    if (f < -kCellLimit) return static_cast<std::int64_t>(-kCellLimit);
    return static_cast<std::int64_t>(f);
}

bool TilePositionIndex::Holds(const Lists& lists) const {
    if (lists.size() != built_.size()) return false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (built_[i].first != lists[i].data() || built_[i].second != lists[i].size()) return false;
    }
    return !scene_ || scene_->placementRevision() == revision_;
}

void TilePositionIndex::Rebuild(const Lists& lists) {
    built_.clear();
    cells_.clear();
    scene_ = nullptr;
    std::uint32_t order = 0;
    for (const auto& list : lists) {
        built_.emplace_back(list.data(), list.size());
        for (const auto& handle : list) {
            const std::uint32_t at = order++;
            engine::Node* tile = handle.get();
            if (!tile) continue;
            if (!scene_) scene_ = tile->scene();
            const glm::vec3 p = tile->position();
            cells_[Cell{CellCoord(p.x), CellCoord(p.y), CellCoord(p.z)}].push_back({at, handle});
        }
    }
    revision_ = scene_ ? scene_->placementRevision() : 0;
}
