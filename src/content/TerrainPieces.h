#pragma once

#include <vector>

#include "engine/core/Template.h"

// The board's scenery that the terrain decorator scatters over grass tiles. A piece's node
// stands where the decorator puts it (0.125 above the tile's node); its models hang a little
// lower, under "Meshes", so that they rest on the grass tile's top (0.1 above the tile's node).
//
//   trees: two pines (three and two stacked cones) and two leafy trees (stacked spheres)
//   rocks: three faceted low-poly stones of different builds
//   grass: two tufts of leaning blades

namespace content {

/// The decoration templates of every section, one list per kind.
struct TerrainPieceSet {
    std::vector<engine::TemplateRef> trees;
    std::vector<engine::TemplateRef> rocks;
    std::vector<engine::TemplateRef> grass;
};

/// Built once and shared: four trees, three rocks, two grass tufts.
const TerrainPieceSet& TerrainPieces();

/// How far below a piece's node its models' ground line lies.
inline constexpr float kTerrainPieceGroundDrop = 0.025f;

}  // namespace content
