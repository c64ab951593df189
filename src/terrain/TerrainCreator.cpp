#include "terrain/TerrainCreator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/math/Rounding.h"
#include "engine/path/PathCreator.h"
#include "flow/GameManager.h"
#include "terrain/PoissonDiscSampling.h"

namespace {

// Tile positions bucketed by grid square on the ground plane, so that each decoration sample
// tests only the tiles around it instead of every tile of the section. The squares are one
// sorted list rather than a map of lists: a section's few hundred tiles are two allocations,
// and the squares of one row of a lookup sit side by side, found with one search.
class GroundGrid {
  public:
    explicit GroundGrid(const std::vector<engine::Handle<engine::Node>>& tiles) {
        all_.reserve(tiles.size());
        squares_.reserve(tiles.size());
        for (const auto& handle : tiles) {
            const engine::Node* tile = handle.get();
            if (!tile) continue;
            const glm::vec3 p = tile->position();
            all_.push_back(p);
            squares_.push_back({Key(Cell(p.x), Cell(p.z)), p});
        }
        std::sort(squares_.begin(), squares_.end(),
                  [](const Square& a, const Square& b) { return a.key < b.key; });
    }

    /// Whether any tile satisfies near(tile position); near must be false for every tile
    /// further than reach from p along x or z.
    template <class Near>
    bool Any(glm::vec3 p, float reach, const Near& near) const {
        // Twice the reach, so that rounding at a square's edge can never leave a tile out.
        const std::int64_t x0 = Cell(p.x - 2 * reach), x1 = Cell(p.x + 2 * reach);
        const std::int64_t z0 = Cell(p.z - 2 * reach), z1 = Cell(p.z + 2 * reach);
        if (x1 - x0 > kMaxSpan || z1 - z0 > kMaxSpan) {
            return std::any_of(all_.begin(), all_.end(), near);
        }
        for (std::int64_t x = x0; x <= x1; ++x) {
            // Squares z0..z1 of row x are one run of keys (see Key).
            const std::int64_t last = Key(x, z1);
            auto it = std::lower_bound(
                squares_.begin(), squares_.end(), Key(x, z0),
                [](const Square& square, std::int64_t key) { return square.key < key; });
            for (; it != squares_.end() && it->key <= last; ++it)
                if (near(it->position)) return true;
        }
        return false;
    }

  private:
    struct Square {
        std::int64_t key;
        glm::vec3 position;
    };

    static constexpr std::int64_t kMaxSpan = 16;
    static std::int64_t Cell(float v) {
        // Far beyond any board, and NaN, share the edge squares; the exact test still decides.
        const double f = std::floor(static_cast<double>(v));
        if (!(f < 1e9)) return 1'000'000'000;
        return f < -1e9 ? -1'000'000'000 : static_cast<std::int64_t>(f);
    }
    // Row-major: with |z| <= 1e9, the keys of one row x all lie between those of rows x - 1
    // and x + 1, in the order of z.
    static std::int64_t Key(std::int64_t x, std::int64_t z) { return x * 4'000'000'001 + z; }

    std::vector<glm::vec3> all_;
    std::vector<Square> squares_;  // by key
};

}  // namespace

struct TerrainCreator::Ground {
    GroundGrid terrain;
    GroundGrid path;
};

void TerrainCreator::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void TerrainCreator::LoadLevelTerrain() {
    engine::Node* container = node()->FindChild("TerrainContainer");
    if (!container) return;
    for (const auto& child : container->children())
        scene()->Destroy(child.get());

    std::int32_t minX = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxX = std::numeric_limits<std::int32_t>::min();
    std::int32_t minZ = minX;
    std::int32_t maxZ = maxX;
    bool anyTile = false;
    for (const auto& handle : terrainTilesInThisSection) {
        const engine::Node* tile = handle.get();
        if (!tile) continue;
        const glm::vec3 p = tile->position();
        // Past the int range rounding is undefined; no real tile lies there.
        if (!(std::fabs(p.x) < 1e9f && std::fabs(p.z) < 1e9f)) continue;
        anyTile = true;
        const std::int32_t x = engine::math::RoundToInt(p.x);
        const std::int32_t z = engine::math::RoundToInt(p.z);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // Without tiles the bounds would stay inverted (and their difference overflow): there is
    // nothing to decorate.
    if (!anyTile) return;
    if (DecorationArea(minX, maxX, minZ, maxZ) > kMaxDecorationArea) {
        engine::Debug::Log("TerrainCreator: the terrain tiles of section " +
                           std::to_string(sectionNum) + " span too wide an area to decorate");
        return;
    }
    const engine::Rect area{0.0f, 0.0f, static_cast<float>(maxX - minX),
                            static_cast<float>(maxZ - minZ)};
    const glm::vec2 offset{static_cast<float>(minX), static_cast<float>(minZ)};

    struct Kind {
        std::int32_t seed;
        const std::vector<engine::TemplateRef>* templates;
        KindParameters parameters;
        float footprint;  // ground radius that another kind must keep clear of
    };
    auto seedAt = [this](std::size_t i) { return i < terrainSeed.size() ? terrainSeed[i] : 0; };
    const Kind kinds[] = {{seedAt(0), &treesPrefabs, kTrees, kTreeFootprint},
                          {seedAt(1), &rockPrefabs, kRocks, kRockFootprint},
                          {seedAt(2), &grassPrefabs, kGrass, kGrassFootprint}};
    // Each kind is spaced only against itself, so a rock can stand inside a tree and a tree can
    // grow through a coaster track. Such places are left out after the sampling; every draw
    // still happens, so the rest of the decoration stays where the seeds put it.
    // Only track that passes over this section's ground can be in the way.
    std::vector<glm::vec2> track = TrackPoints();
    std::erase_if(track, [&](glm::vec2 t) {
        return t.x < static_cast<float>(minX) - 1.0f || t.x > static_cast<float>(maxX) + 1.0f ||
               t.y < static_cast<float>(minZ) - 1.0f || t.y > static_cast<float>(maxZ) + 1.0f;
    });
    std::vector<std::pair<glm::vec2, float>> placed;
    // The tiles stay where they are while the decoration goes in: one lookup serves each kind.
    const Ground ground = MakeGround();
    for (const Kind& kind : kinds) {
        engine::Random::InitState(kind.seed);
        const std::vector<glm::vec3> positions =
            SpawnTerrain(ground, area, offset, kind.parameters.terrainRadius,
                         kind.parameters.maxOrthoDistanceFromTerrain);
        const auto count = static_cast<std::int32_t>(kind.templates->size());
        const std::size_t placedBefore = placed.size();
        for (const glm::vec3& position : positions) {
            const std::int32_t pick = engine::Random::Range(0, count);
            // Against the kinds placed before this one and the track; the kind's own spacing
            // is the sampling's.
            const auto others = std::span(placed).first(placedBefore);
            bool free = true;
            const glm::vec2 q(position.x, position.z);
            for (const auto& [other, r] : others)
                if (glm::distance(q, other) < kind.footprint + r) free = false;
            for (const glm::vec2& t : track)
                if (glm::distance(q, t) < kind.footprint + kTrackHalfWidth) free = false;
            if (!free) continue;
            placed.emplace_back(q, kind.footprint);
            if (pick >= count || !(*kind.templates)[static_cast<std::size_t>(pick)]) {
                engine::Debug::Log("TerrainCreator: a decoration template is missing");
                continue;
            }
            (*kind.templates)[static_cast<std::size_t>(pick)]->Instantiate(
                *scene(), container, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

std::vector<glm::vec2> TerrainCreator::TrackPoints() const {
    std::vector<glm::vec2> points;
    const engine::Node* level = node()->parent();
    if (!level) return points;
    // Every piece of the level: a track leaving one section passes over the next one's ground.
    std::vector<const engine::Node*> stack{level};
    while (!stack.empty()) {
        const engine::Node* n = stack.back();
        stack.pop_back();
        if (const auto* path = n->GetComponent<engine::PathCreator>()) {
            const engine::VertexPath& local = path->localPath();
            // TransformPoint's arithmetic, with the matrix read once for the whole track.
            const glm::mat4 toWorld = n->localToWorld();
            points.reserve(points.size() + local.vertexCount());
            for (std::size_t i = 0; i < local.vertexCount(); ++i) {
                const glm::vec3 w(toWorld * glm::vec4(local.point(i), 1.0f));
                points.emplace_back(w.x, w.z);
            }
        }
        for (const auto& c : n->children())
            stack.push_back(c.get());
    }
    return points;
}

TerrainCreator::Ground TerrainCreator::MakeGround() const {
    const GameManager* game = nullptr;
    if (const engine::Node* scripts = runtimeScripts.get())
        game = scripts->GetComponent<GameManager>();
    const GameManager::TileList* walkable = nullptr;
    if (game && sectionNum >= 0 &&
        static_cast<std::size_t>(sectionNum) < game->walkableTiles.size())
        walkable = &game->walkableTiles[static_cast<std::size_t>(sectionNum)];
    return Ground{GroundGrid(terrainTilesInThisSection),
                  GroundGrid(walkable ? *walkable : GameManager::TileList{})};
}

std::vector<glm::vec3> TerrainCreator::SpawnTerrain(const engine::Rect& terrainArea,
                                                    glm::vec2 offsetValues, float terrainRadius,
                                                    float maxOrthoDistanceFromTerrain) {
    return SpawnTerrain(MakeGround(), terrainArea, offsetValues, terrainRadius,
                        maxOrthoDistanceFromTerrain);
}

std::vector<glm::vec3> TerrainCreator::SpawnTerrain(const Ground& ground,
                                                    const engine::Rect& terrainArea,
                                                    glm::vec2 offsetValues, float terrainRadius,
                                                    float maxOrthoDistanceFromTerrain) {
    const std::vector<glm::vec3> samples = PoissonDiscSampling::GeneratePoints(
        terrainRadius, terrainArea, offsetValues, rejectionSamples);
    const float clearance = 0.25f * terrainRadius + 0.5f;

    std::vector<glm::vec3> kept;
    for (const glm::vec3& p : samples) {
        const bool overTerrain =
            ground.terrain.Any(p, maxOrthoDistanceFromTerrain, [&](const glm::vec3& t) {
                return std::abs(t.x - p.x) < maxOrthoDistanceFromTerrain &&
                       std::abs(t.z - p.z) < maxOrthoDistanceFromTerrain;
            });
        if (!overTerrain) continue;
        const bool nearPath = ground.path.Any(p, clearance, [&](const glm::vec3& t) {
            return glm::distance(glm::vec2(t.x, t.z), glm::vec2(p.x, p.z)) < clearance;
        });
        if (!nearPath) kept.push_back(p);
    }
    return kept;
}
