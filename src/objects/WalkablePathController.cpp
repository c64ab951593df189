/*
 * Waits a few frames, then tests the tile's three sides against the walkable tiles and after them
 * the terrain tiles, hiding the wall wherever a neighbour stands. Both passes share wallShown, so
 * a side joined in the first is not looked up in the second. Lists and position indexes come from
 * the game manager; without it all walls stay.
 */
#include "objects/WalkablePathController.h"

#include <string_view>

#include "common/GameConstants.h"
#include "engine/core/Scene.h"
#include "flow/GameManager.h"

void WalkablePathController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void WalkablePathController::Start() {
    StartRoutine(RemoveAdjacentWalls());
}

bool WalkablePathController::MoveableTile(const engine::Node& tile) {
    return !std::string_view(tile.name()).starts_with("Bridge");
}

engine::Node* WalkablePathController::FindNeighbour(const engine::Node& tile, int side,
                                                    const TileLists& lists,
                                                    TilePositionIndex& index, bool moveableOnly) {
    // For side 1 of a tile at (4,0,2) the place searched is (3,0,2).
    const glm::vec3 target = tile.position() + kSideOffsets[static_cast<std::size_t>(side)];
    return index.FindFirst(
        lists, target, GameConstants::sameDistanceThreshold,
        [moveableOnly](const engine::Node& other) { return !moveableOnly || MoveableTile(other); });
}

void WalkablePathController::HideJoinedWalls(const engine::Node& tile, engine::Node* container,
                                             const TileLists& lists, TilePositionIndex& index,
                                             bool moveableOnly, std::array<bool, 3>& shown) {
    for (int side = 0; side < 3; ++side) {
        if (!shown[static_cast<std::size_t>(side)]) continue;
        if (!FindNeighbour(tile, side, lists, index, moveableOnly)) continue;
        // Marked as joined even if the container or its wall piece is missing, so the array
        // records neighbours found, not pieces switched off.
        shown[static_cast<std::size_t>(side)] = false;
        if (container && static_cast<std::size_t>(side) < container->children().size())
            container->children()[static_cast<std::size_t>(side)]->SetActive(false);
    }
}

engine::Routine WalkablePathController::RemoveAdjacentWalls() {
    engine::Handle<GameManager> gameManager =
        runtimeScripts ? runtimeScripts->GetComponent<GameManager>() : nullptr;
    // Held as a handle because the wait below spans frames in which the node may go.
    engine::Handle<engine::Node> models = node()->FindChild("Models");
    for (int i = 0; i < kScanDelayFrames; ++i)
        co_await engine::NextFrame{};
    wallShown = {true, true, true};
    GameManager* manager = gameManager.get();
    if (!manager) co_return;
    // Bridges are skipped only in this pass; the terrain pass accepts a tile of any name.
    HideJoinedWalls(*node(), models.get(), manager->walkableTiles, manager->walkableTileIndex, true,
                    wallShown);
    HideJoinedWalls(*node(), models.get(), manager->terrainTiles, manager->terrainTileIndex, false,
                    wallShown);
}
