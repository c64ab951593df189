#include "terrain/TerrainCreator.h"

#include "engine/core/Scene.h"

void TerrainCreator::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void TerrainCreator::LoadLevelTerrain() {
    engine::Node* container = node()->FindChild("TerrainContainer");
    if (!container) return;
    for (const auto& child : container->children())
        scene()->Destroy(child.get());
}
