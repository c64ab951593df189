#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CameraManager;

/// On a water tile: shows its "Meshes" only while the tile lies inside the main camera's
/// render window, so a long board does not draw water far off screen.
class WaterTileController : public engine::Component {
  public:
    /// Always shown, never tested.
    bool overrideCameraPos = false;
    engine::Handle<CameraManager> cameraManager;
    bool showMeshes = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void EnableMeshes(bool enable);
};
