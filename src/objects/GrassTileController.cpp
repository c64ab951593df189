#include "objects/GrassTileController.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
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
    // The sides are found in world directions, the shapes are cut in the slab's own: only an
    // unturned slab can take them.
    engine::Node* slab = meshes.get();
    auto* filter = slab ? slab->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter) co_return;
    const glm::quat turn = slab->rotation();
    if (std::abs(std::abs(turn.w) - 1.0f) > 1e-5f) co_return;
    unsigned joined = 0;
    for (unsigned side = 0; side < 3; ++side)
        if (!wallShown[side]) joined |= 1u << side;
    // Only the whole slab it was built with is swapped: a mesh set by anything else stays.
    if (joined && joinedMeshes[joined] && filter->sharedMesh() == joinedMeshes[0])
        filter->SetSharedMesh(joinedMeshes[joined]);
}
