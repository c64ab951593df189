#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Template.h"

/// The terrain decorator on a section's root: scatters trees, rocks and grass over the
/// section's terrain tiles under its child "TerrainContainer".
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

    void Awake() override;
    /// Replaces the section's decoration: empties "TerrainContainer" first.
    void LoadLevelTerrain();
};
