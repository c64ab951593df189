#include "player/PlayerPackageHandler.h"

#include "engine/core/Scene.h"

void PlayerPackageHandler::ResetPackageHandler() {
    packagesDelivered = 0;
    packagesHeld = 0;
    if (engine::Node* container = packageContainer.get()) {
        for (const auto& child : container->children())
            scene()->Destroy(child.get());
    }
}
