#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/render/Mesh.h"

/// On a grass tile: a few frames after the level is built, hides the side walls (children 0,
/// 1, 2 of "Meshes": back, left, right) that another terrain tile covers. Sides facing the
/// path keep their wall, so the grass stands as a bank beside it. The slab then takes the
/// shape without the sides so covered (joinedMeshes, by bit 0 back, 1 left, 2 right), which
/// draws the same picture with less to draw.
class GrassTileController : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    std::array<bool, 3> wallShown{true, true, true};
    std::array<engine::MeshRef, 8> joinedMeshes;

    void Awake() override;
    void Start() override;

  private:
    engine::Routine RemoveAdjacentWalls();
};
