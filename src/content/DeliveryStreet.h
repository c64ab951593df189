#pragma once

#include "engine/core/Node.h"

// The end of every level: the delivery street. The end piece's node stands on the street's
// first tile; the street runs along local +z, houses alternate on both sides, and the
// lighthouse closes the street at its far end.
//
//   "Street"/"StreetTile0".."StreetTile<kStreetTiles-1>"  walkable tiles (tag "WalkableCube")
//                                                          at local (0, 0, k)
//   "Houses"/"House0".."House9"   in delivery order, each with "Meshes" (pulsed by its
//                                 animator's bool "Pulse"), "ThrowTarget" on the doorstep at
//                                 the street's edge, and "CoinExplosion" (a coin burst)
//   "LightHouse"/"ParticleSystems"  the celebration effects replayed when the level ends
//
// A courier who walks the whole street comes within reach (3 units in z) of the last house.

namespace content {

inline constexpr int kStreetTiles = 18;
inline constexpr int kStreetHouses = 10;
/// Local z of house i's doorstep.
inline constexpr float StreetHouseZ(int i) {
    return 3.5f + 1.6f * static_cast<float>(i);
}

/// Builds the end piece onto root.
void BuildDeliveryStreet(engine::Node& root);
/// The burst of a picked-up package: sparkling world-space particles that stay alive long
/// enough to fly to the level bar.
void BuildPackagePickupEffect(engine::Node& root);

}  // namespace content
