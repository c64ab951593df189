#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace content {

/// The shared colour texture of level objects ("_BaseMap" of the toon materials).
///
/// The toon shader samples it at (mesh uv.x + "_uvOffset".x, "_TexAtten"): the column comes
/// from the uv plus offset (8 columns of 0.125), the row from "_TexAtten" used directly as v
/// (21 rows; a value k * 0.05 lands in row k). Meshes painted from the palette give their
/// vertices uv.x = kMeshU (the middle of column 0) and let the material pick the cell.
///
/// Rows of the interactive columns 0..4 (O orange, B blue, R red, P purple, Y yellow):
///
///   "_TexAtten"        | col 0 | col 1 | col 2 | col 3 | col 4 | who lands there
///   -------------------+-------+-------+-------+-------+-------+------------------------------
///   0.95 .. 1.0        |   O   |   B   |   R   |   P   |   Y   | planks (counter x 0.125),
///                      |       |       |       |       |       | switch signs (1.0), cans
///   0.85 .. 0.9        |   O   |   B   |   Y   |   P   |   Y   | gate frames of orange/blue
///   0.8                |   R   |   B   |   Y   |   P   |   Y   | red and blue bridges
///   0.65 .. 0.75       |   O   |   B   |   Y   |   P   |   Y   | gate doors, package boxes
///   0.5 .. 0.6         |   O   |   P   |   Y   |   P   |   Y   | bridge template value
///   0.35 .. 0.45       |   R   |   P   |   Y   |   P   |   Y   | gate template value
///   0.0 .. 0.3         |   O   |   B   |   R   |   P   |   Y   | (canonical again)
///
/// The game writes "_uvOffset" x = 0 for orange and red and 0.125 for blue and purple, and
/// nothing for yellow: templates start at kYellowUvOffset (column 4), which is yellow in every
/// row, so a yellow object keeps reading yellow. Column 2 is yellow outside the canonical rows
/// too, for templates that keep 0.25. Orange and red (and blue and purple) share a column, so
/// the row tells them apart: orange and blue gates are written 0.7 / 0.9, red and purple gates
/// keep kGateTemplateTexAtten; red and blue bridges are written 0.8, the others keep
/// kBridgeTemplateTexAtten.
///
/// Columns 5..7 hold neutral colours for the board and the scenery, one per row (the
/// swatches below): 5 ground, sand, rock and sea; 6 grass, leaves and trunks; 7 greys, wood,
/// roofs, pastels, cardboard and gold.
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
    /// Template "_TexAtten" of planks, switch signs and anything that shows the five colours
    /// in column order (orange, blue, red, purple, yellow).
    static constexpr float kCanonicalTexAtten = 1.0f;
    /// Template "_TexAtten" of gates: columns 0 red, 1 purple, 2 and 4 yellow.
    static constexpr float kGateTemplateTexAtten = 0.4f;
    /// Template "_TexAtten" of bridge pieces: columns 0 orange, 1 purple, 2 and 4 yellow.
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
};

}  // namespace content
