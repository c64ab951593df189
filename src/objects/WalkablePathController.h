#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "common/TilePositionIndex.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

/// On a path tile: a few frames after the level is built, hides the wall pieces (children 0,
/// 1, 2 of "Models": back, left, right) on every side that another path tile or a terrain tile
/// joins. Bridges do not count as path: the wall stays where the path meets a bridge.
class WalkablePathController : public engine::Component {
  public:
    using TileLists = TilePositionIndex::Lists;

    /// World offsets of the back, left and right neighbours, in wall order.
    static constexpr std::array<glm::vec3, 3> kSideOffsets = {
        glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0)};
    /// Frames the scan waits, so that every tile of the level is placed and listed.
    static constexpr int kScanDelayFrames = 3;

    engine::Handle<engine::Node> runtimeScripts;
    /// Whether each wall is still shown.
    std::array<bool, 3> wallShown{true, true, true};

    void Awake() override;
    void Start() override;

    /// False for bridge pieces (names starting with "Bridge"), which never hide a path wall.
    static bool MoveableTile(const engine::Node& tile);
    /// The first tile in lists (section by section, each in order) standing at tile + the
    /// offset of side; with moveableOnly, bridge pieces are skipped. Looked up through index,
    /// which every tile of the board shares.
    static engine::Node* FindNeighbour(const engine::Node& tile, int side, const TileLists& lists,
                                       TilePositionIndex& index, bool moveableOnly);
    /// Hides, on container, the wall of every still-shown side that has a neighbour in lists.
    static void HideJoinedWalls(const engine::Node& tile, engine::Node* container,
                                const TileLists& lists, TilePositionIndex& index, bool moveableOnly,
                                std::array<bool, 3>& shown);

  private:
    engine::Routine RemoveAdjacentWalls();
};
