/*
 * Start sets the first state, hidden unless overridden; after that each frame compares the tile's
 * world x and z with a window round the camera and switches the meshes only when the tile crosses
 * it.
 */
#include "objects/WaterTileController.h"

#include "camera/CameraManager.h"
#include "engine/core/Scene.h"

void WaterTileController::Awake() {
    engine::Node* camera = scene()->FindLastRoot("Main Camera");
    cameraManager = camera ? camera->GetComponent<CameraManager>() : nullptr;
}

void WaterTileController::Start() {
    EnableMeshes(overrideCameraPos);
}

void WaterTileController::Update() {
    if (overrideCameraPos) return;
    CameraManager* camera = cameraManager.get();
    if (!camera) return;
    const glm::vec3 p = node()->position();
    const glm::vec3 c = camera->node()->position();
    // The bounds are offsets from the camera: at x 10, bounds of -8 and 12 span 2 to 22.
    const float x0 = c.x + camera->renderXBounds.x, x1 = c.x + camera->renderXBounds.y;
    const float z0 = c.z + camera->renderZBounds.x, z1 = c.z + camera->renderZBounds.y;
    // Strict tests both ways: a tile exactly on a bound keeps its state, so it does not flicker.
    if (showMeshes) {
        if (p.x < x0 || p.x > x1 || p.z < z0 || p.z > z1) EnableMeshes(false);
    } else if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) {
        EnableMeshes(true);
    }
}

void WaterTileController::EnableMeshes(bool enable) {
    showMeshes = enable;
    // Only the child is switched, so this component's node stays active and can show it again.
    if (engine::Node* meshes = node()->FindChild("Meshes")) meshes->SetActive(enable);
}
