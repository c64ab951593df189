#include "save/GameValues.h"

#include "engine/core/Scene.h"

void GameValues::Awake() {
    if (instance == nullptr) {
        instance = this;
    } else if (instance != this) {
        // A second copy (say, from a scene that carries its own) must not split the values.
        scene()->Destroy(node());
    }
}

void GameValues::OnDestroy() {
    if (instance == this) instance = nullptr;
}
