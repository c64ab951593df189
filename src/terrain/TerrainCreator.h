#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/ui/Rect.h"

/// The terrain decorator on a section's root: scatters trees, rocks and grass over the
/// section's terrain tiles under its child "TerrainContainer", away from the walkable path.
class TerrainCreator : public engine::Component {
  public:
    std::vector<engine::TemplateRef> treesPrefabs = std::vector<engine::TemplateRef>(4);
    std::vector<engine::TemplateRef> rockPrefabs = std::vector<engine::TemplateRef>(3);
    std::vector<engine::TemplateRef> grassPrefabs = std::vector<engine::TemplateRef>(2);
    engine::Handle<engine::Node> runtimeScripts;
    /// Seeds for trees, rocks and grass.
    std::vector<std::int32_t> terrainSeed = std::vector<std::int32_t>(3, 0);
    std::int32_t rejectionSamples = 30;
    /// Set by the game manager before it calls LoadLevelTerrain.
    std::vector<engine::Handle<engine::Node>> terrainTilesInThisSection;
    std::int32_t sectionNum = 0;

    /// Spacing and terrain window of one kind of decoration.
    struct KindParameters {
        float terrainRadius;
        float maxOrthoDistanceFromTerrain;
    };
    static constexpr KindParameters kTrees{1.5f, 0.3f};
    static constexpr KindParameters kRocks{1.25f, 0.25f};
    static constexpr KindParameters kGrass{1.15f, 0.15f};
    /// Ground radii that decorations of different kinds keep between them, and the half width
    /// of a coaster track that none of them may stand under.
    static constexpr float kTreeFootprint = 0.4f;
    static constexpr float kRockFootprint = 0.3f;
    static constexpr float kGrassFootprint = 0.15f;
    static constexpr float kTrackHalfWidth = 0.5f;

    /// The largest area, in square units, that one section's decoration may cover: sampling
    /// costs grow with the area, and real sections span a few dozen units.
    static constexpr std::int64_t kMaxDecorationArea = 100 * 100;
    /// The area of the rectangle that the decoration of tiles within these bounds covers.
    static std::int64_t DecorationArea(std::int32_t minX, std::int32_t maxX, std::int32_t minZ,
                                       std::int32_t maxZ) {
        return (std::int64_t{maxX} - minX) * (std::int64_t{maxZ} - minZ);
    }

    void Awake() override;
    /// Replaces the section's decoration: empties "TerrainContainer", then places trees, rocks
    /// and grass, each kind from its own seed.
    void LoadLevelTerrain();
    /// Where the level's coaster tracks run, as x, z points along their paths.
    std::vector<glm::vec2> TrackPoints() const;
    /// Poisson disc samples of terrainArea (shifted by offsetValues) that lie over a terrain
    /// tile and keep clear of the section's walkable tiles, in sampling order.
    std::vector<glm::vec3> SpawnTerrain(const engine::Rect& terrainArea, glm::vec2 offsetValues,
                                        float terrainRadius, float maxOrthoDistanceFromTerrain);

  private:
    /// The section's terrain and walkable tiles, bucketed for nearby lookups.
    struct Ground;
    Ground MakeGround() const;
    std::vector<glm::vec3> SpawnTerrain(const Ground& ground, const engine::Rect& terrainArea,
                                        glm::vec2 offsetValues, float terrainRadius,
                                        float maxOrthoDistanceFromTerrain);
};
