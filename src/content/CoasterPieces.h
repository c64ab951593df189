#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/path/BezierPath.h"

// The roller-coaster track pieces. Every piece starts at its local origin heading +z, level,
// and ends heading +z, level, so sections join along the piece's +z axis. Offsets are from
// the start tile ("StartPath") to the end tile ("EndPath"), in grid units, in the piece's
// local space (turn the piece about y to send it another way):
//
//   type  piece        offset          length  what it does
//   ----  -----------  --------------  ------  -----------------------------------------------
//   0     sCurve0:     (+2, 0, +8)      8.6    S-bend to the right over a 1.0 hill, banked
//   1     sCurve1:     (-3, 0, +10)    10.9    wider S-bend to the left over a 1.2 hill
//   2     loop0:       (0, 0, +7)      16.1    vertical loop, radius 1.4, weaving 1.2 sideways
//   3     corkScrew0:  (0, 0, +12)     16.1    one right-handed corkscrew roll, radius 1.2
//   4     wallClimb0:  (0, 0, +8)      10.4    straight up a wall to 2.6, over and down a slope
//   5     circle0:     (0, 0, +9)      22.5    climbing 360-degree right turn, over its own
//                                              entry at 2.0, then down
//   6     whoops0:     (0, 0, +9)       9.8    four bumps
//   7     corkScrew1:  (0, 0, +11)     14.6    one left-handed corkscrew roll, radius 1.0
//
// The types are the level data's coaster path types, in the same order.

namespace content {

/// How many piece types there are (0 .. kCoasterPieceCount − 1).
inline constexpr int kCoasterPieceCount = 8;

/// The authored curve of a piece type, in the piece's local space; an empty path for a type
/// outside 0..7.
engine::BezierPath CoasterPieceCurve(int pathType);
/// The piece's name ("sCurve0" ...), or an empty view for an unknown type.
std::string_view CoasterPieceName(int pathType);
/// Where the curve ends relative to its start; (0, 0, 0) for an unknown type.
glm::vec3 CoasterPieceEndOffset(int pathType);

/// Builds a track piece onto root: the PathCreator with the curve, a child "Track" whose
/// CoasterBridgeCreator lays the rails before the first frame, a child "Supports" with posts
/// down to the ground (y = 0), and the walkable end tiles "StartPath" and "EndPath" as
/// direct children at the path's ends. The root is tagged "CoasterBridge", so its tiles
/// belong to every section. The ride controller is the level's to add. An unknown type logs
/// one line and builds nothing; the result says whether the piece was built.
bool BuildCoasterPiece(engine::Node& root, int pathType);

/// The plank that the ride lays: its first child "Plank" carries the coloured boards (colour
/// picked by the "_uvOffset" of its material), the second "Beams" the wooden beams under them.
/// Its top lies just under the rails, so the courier rides on the rails over the planks.
void BuildBridgePlank(engine::Node& root);
/// The sparks of a new plank: a world-space burst of small bright particles, about 0.6 s,
/// not playing until told to (its start colour is set first).
void BuildPlankSparks(engine::Node& root);

}  // namespace content
