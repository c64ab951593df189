#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace content {

/// The shared colour texture of level objects ("_BaseMap" of the toon materials).
///
/// The toon shader samples it at (mesh uv.x + offset, "_TexAtten"), where the offset is
/// "_uvColorOffset" x when the material has one and "_uvOffset" x otherwise: the column comes
/// from the uv plus offset (8 columns of 0.125), the row from "_TexAtten" used directly as v
/// (21 rows; a value k * 0.05 lands in row k). Meshes painted from the palette give their
/// vertices uv.x = kMeshU (the middle of column 0) and let the material pick the cell.
///
/// Columns 0..4 are the interactive colours in every row: orange, blue, red, purple, yellow.
/// The game's "_uvOffset" gives orange and red one column (0), blue and purple another
/// (0.125) and writes nothing for yellow, so every colour write also sets "_uvColorOffset",
/// the colour's own column; planks write their column straight into "_uvOffset". Templates
/// of coloured objects start at kYellowUvOffset (column 4), so an object that is never
/// written reads yellow.
///
/// Columns 5..7 hold neutral colours for the board and the scenery, one per row (the
/// swatches below): 5 ground, sand, rock and sea; 6 grass, leaves and trunks; 7 greys, wood,
/// roofs, pastels, cardboard and gold. A mesh whose uvs sit in column 7 stays there whatever
/// offset is written on it (the lookup is clamped).
class Palette {
  public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 21;
    static constexpr float kColumnWidth = 0.125f;
    /// uv.x of a mesh painted from the palette: the middle of column 0.
    static constexpr float kMeshU = 0.0625f;
    /// The "_uvOffset" x that puts a mesh in a column.
    static constexpr float ColumnOffset(int column) { return float(column) * kColumnWidth; }
    /// The "_TexAtten" that lands in a row.
    static constexpr float RowTexAtten(int row) { return float(row) * kRowStep; }
    static constexpr float kRowStep = 0.05f;

    /// Template "_uvOffset" x for yellow objects (column 4; yellow in every row).
    static constexpr float kYellowUvOffset = 0.5f;
    /// Template "_TexAtten" of planks, switch signs and paint.
    static constexpr float kCanonicalTexAtten = 1.0f;
    /// Template "_TexAtten" of gates (the game writes 0.7 and 0.9 on orange and blue ones).
    static constexpr float kGateTemplateTexAtten = 0.4f;
    /// Template "_TexAtten" of bridge pieces (the game writes 0.8 on red and blue ones).
    static constexpr float kBridgeTemplateTexAtten = 0.55f;
    /// Template "_BaseColor" of interactive objects: the shadow tint (0.33 strong contrast).
    static constexpr float kInteractiveShadowTint = 0.33f;

    /// A neutral colour cell: the material's "_uvOffset" x and "_TexAtten".
    struct Swatch {
        float uvOffsetX;
        float texAtten;
    };
    // Ground (column 5).
    static constexpr Swatch kSandTop{5 * kColumnWidth, 20 * kRowStep};
    static constexpr Swatch kSandLight{5 * kColumnWidth, 19 * kRowStep};
    static constexpr Swatch kSandSide{5 * kColumnWidth, 18 * kRowStep};
    static constexpr Swatch kSandDark{5 * kColumnWidth, 17 * kRowStep};
    static constexpr Swatch kDirt{5 * kColumnWidth, 16 * kRowStep};
    static constexpr Swatch kBeach{5 * kColumnWidth, 15 * kRowStep};
    static constexpr Swatch kRockLight{5 * kColumnWidth, 13 * kRowStep};
    static constexpr Swatch kRock{5 * kColumnWidth, 11 * kRowStep};
    static constexpr Swatch kRockDark{5 * kColumnWidth, 9 * kRowStep};
    static constexpr Swatch kSeaShallow{5 * kColumnWidth, 7 * kRowStep};
    static constexpr Swatch kSea{5 * kColumnWidth, 5 * kRowStep};
    static constexpr Swatch kSeaDeep{5 * kColumnWidth, 2 * kRowStep};
    // Plants (column 6).
    static constexpr Swatch kGrassTop{6 * kColumnWidth, 20 * kRowStep};
    static constexpr Swatch kGrassLight{6 * kColumnWidth, 19 * kRowStep};
    static constexpr Swatch kGrassSide{6 * kColumnWidth, 18 * kRowStep};
    static constexpr Swatch kGrassDark{6 * kColumnWidth, 17 * kRowStep};
    static constexpr Swatch kLeaf{6 * kColumnWidth, 15 * kRowStep};
    static constexpr Swatch kLeafDark{6 * kColumnWidth, 13 * kRowStep};
    static constexpr Swatch kPine{6 * kColumnWidth, 11 * kRowStep};
    static constexpr Swatch kTrunk{6 * kColumnWidth, 9 * kRowStep};
    static constexpr Swatch kTrunkDark{6 * kColumnWidth, 7 * kRowStep};
    static constexpr Swatch kTuft{6 * kColumnWidth, 5 * kRowStep};
    static constexpr Swatch kFlower{6 * kColumnWidth, 2 * kRowStep};
    // Built things (column 7).
    static constexpr Swatch kWhite{7 * kColumnWidth, 20 * kRowStep};
    static constexpr Swatch kRailGrey{7 * kColumnWidth, 19 * kRowStep};
    static constexpr Swatch kGrey{7 * kColumnWidth, 18 * kRowStep};
    static constexpr Swatch kDarkGrey{7 * kColumnWidth, 17 * kRowStep};
    static constexpr Swatch kNearBlack{7 * kColumnWidth, 16 * kRowStep};
    static constexpr Swatch kWoodLight{7 * kColumnWidth, 15 * kRowStep};
    static constexpr Swatch kWood{7 * kColumnWidth, 14 * kRowStep};
    static constexpr Swatch kWoodDark{7 * kColumnWidth, 13 * kRowStep};
    static constexpr Swatch kRoofRed{7 * kColumnWidth, 12 * kRowStep};
    static constexpr Swatch kStripeRed{7 * kColumnWidth, 11 * kRowStep};
    static constexpr Swatch kPastelPink{7 * kColumnWidth, 10 * kRowStep};
    static constexpr Swatch kPastelMint{7 * kColumnWidth, 9 * kRowStep};
    static constexpr Swatch kPastelBlue{7 * kColumnWidth, 8 * kRowStep};
    static constexpr Swatch kPastelYellow{7 * kColumnWidth, 7 * kRowStep};
    static constexpr Swatch kCardboard{7 * kColumnWidth, 6 * kRowStep};
    static constexpr Swatch kCardboardDark{7 * kColumnWidth, 5 * kRowStep};
    static constexpr Swatch kTape{7 * kColumnWidth, 4 * kRowStep};
    static constexpr Swatch kLabel{7 * kColumnWidth, 3 * kRowStep};
    static constexpr Swatch kGold{7 * kColumnWidth, 2 * kRowStep};
    static constexpr Swatch kGoldDark{7 * kColumnWidth, 1 * kRowStep};

    /// The shared palette texture, built on first use (nearest filtering, clamped).
    static engine::TextureRef Texture();
    /// A freshly built palette texture.
    static engine::TextureRef Build();
    /// The colour the shader reads for a uv.x and "_TexAtten" (what the GPU's nearest lookup
    /// gives), for tools and tests.
    static glm::vec4 ColorAt(float u, float texAtten);
    /// The colour a mesh painted from column 0 shows with this material: the cell the toon
    /// shader reads ("_uvColorOffset" in place of "_uvOffset" where it is set).
    static glm::vec4 DrawnColor(const engine::Material& material);
};

}  // namespace content
