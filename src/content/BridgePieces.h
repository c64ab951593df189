#pragma once

#include "engine/core/Node.h"
#include "level/BridgeType.h"

// The coloured footbridges of the board. A piece's node stands where the courier stands on
// it (the deck's top is at the node's y) and its deck runs along local z; its BridgeController
// paints every mesh under "Meshes" in the bridge's colour.
//
//   startEnd:  one tile of deck with a ramp down to the bank at -z
//   corner:    one tile of deck with railings on the outer sides (-x and +z), turning the way
//   straight3: three tiles of deck, from local z -1 to +1

namespace content {

/// Builds a bridge piece of that shape onto root: BridgeController, "Meshes" with the coloured
/// rails and posts ("Rails") and the wooden deck ("Deck").
void BuildBridgePiece(engine::Node& root, BridgeType type);

}  // namespace content
