#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Node.h"

/// Finds tiles of per-section tile lists by world position in about constant time, so that
/// every tile of a large board can look for its neighbours without scanning the whole board.
/// The answer is the one a scan of the lists in order would give; the index rebuilds itself
/// when the lists or any placement in the scene have changed since it was built.
class TilePositionIndex {
  public:
    using TileList = std::vector<engine::Handle<engine::Node>>;
    using Lists = std::vector<TileList>;

    /// The first tile of lists (list by list, each in order) whose world position lies closer
    /// than radius to target and that accept lets through, or nullptr.
    template <class Accept>
    engine::Node* FindFirst(const Lists& lists, glm::vec3 target, float radius,
                            const Accept& accept);
    engine::Node* FindFirst(const Lists& lists, glm::vec3 target, float radius) {
        return FindFirst(lists, target, radius, [](const engine::Node&) { return true; });
    }

  private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    struct Entry {
        std::uint32_t order;
        engine::Handle<engine::Node> tile;
    };

    static std::int64_t CellCoord(float v);
    bool Holds(const Lists& lists) const;
    void Rebuild(const Lists& lists);

    // What the index was built from: each list's storage and length, and the scene's
    // placement count at that time.
    std::vector<std::pair<const void*, std::size_t>> built_;
    const engine::Scene* scene_ = nullptr;
    std::uint64_t revision_ = 0;
    std::unordered_map<Cell, std::vector<Entry>, CellHash> cells_;
};

template <class Accept>
engine::Node* TilePositionIndex::FindFirst(const Lists& lists, glm::vec3 target, float radius,
                                           const Accept& accept) {
    if (!Holds(lists)) Rebuild(lists);
    if (cells_.empty() || !(radius > 0.0f)) return nullptr;
    // Every point closer than radius lies in the cells that the box target ± radius covers;
    // the box is twice as wide so that rounding at a cell's edge can never leave one out.
    const float reach = 2.0f * radius;
    const Cell lo{CellCoord(target.x - reach), CellCoord(target.y - reach),
                  CellCoord(target.z - reach)};
    const Cell hi{CellCoord(target.x + reach), CellCoord(target.y + reach),
                  CellCoord(target.z + reach)};
    engine::Node* best = nullptr;
    std::uint32_t bestOrder = 0;
    auto consider = [&](const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            if (best && e.order >= bestOrder) continue;
            engine::Node* tile = e.tile.get();
            if (!tile || !accept(*tile)) continue;
            if (glm::distance(tile->position(), target) < radius) {
                best = tile;
                bestOrder = e.order;
            }
        }
    };
    if (hi.x - lo.x > 2 || hi.y - lo.y > 2 || hi.z - lo.z > 2) {
        // A radius wider than the cells: every tile is a candidate.
        for (const auto& [cell, entries] : cells_)
            consider(entries);
        return best;
    }
    for (std::int64_t x = lo.x; x <= hi.x; ++x)
        for (std::int64_t y = lo.y; y <= hi.y; ++y)
            for (std::int64_t z = lo.z; z <= hi.z; ++z) {
                auto it = cells_.find(Cell{x, y, z});
                if (it != cells_.end()) consider(it->second);
            }
    return best;
}
