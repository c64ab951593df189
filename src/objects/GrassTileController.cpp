#include "objects/GrassTileController.h"

#include "engine/core/Scene.h"
#include "flow/GameManager.h"
#include "objects/WalkablePathController.h"

void GrassTileController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void GrassTileController::Start() {
    StartRoutine(RemoveAdjacentWalls());
}

engine::Routine GrassTileController::RemoveAdjacentWalls() {
    engine::Handle<GameManager> gameManager =
        runtimeScripts ? runtimeScripts->GetComponent<GameManager>() : nullptr;
    engine::Handle<engine::Node> meshes = node()->FindChild("Meshes");
    for (int i = 0; i < WalkablePathController::kScanDelayFrames; ++i)
        co_await engine::NextFrame{};
    wallShown = {true, true, true};
    GameManager* manager = gameManager.get();
    if (!manager) co_return;
    WalkablePathController::HideJoinedWalls(*node(), meshes.get(), manager->terrainTiles,
                                            manager->terrainTileIndex, false, wallShown);
}
