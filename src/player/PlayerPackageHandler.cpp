#include "player/PlayerPackageHandler.h"

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "objects/PackageController.h"

void PlayerPackageHandler::ResetPackageHandler() {
    packagesDelivered = 0;
    packagesHeld = 0;
    if (engine::Node* container = packageContainer.get()) {
        for (const auto& child : container->children())
            scene()->Destroy(child.get());
    }
}

void PlayerPackageHandler::MovePackageToPlayer(engine::Node* package) {
    engine::Node* container = packageContainer.get();
    if (!package || !container) return;
    if (auto* collider = package->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
    if (auto* controller = package->GetComponent<PackageController>())
        controller->packagePickedUp = true;
    package->SetParent(container);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    package->SetLocalRotation(identity);
    if (engine::Node* meshes = package->FindChild("Meshes")) meshes->SetLocalRotation(identity);
    package->SetLocalPosition(
        {0.0f, startingPackageHeight + static_cast<float>(packagesHeld) * packageHeight, 0.0f});
    ++packagesHeld;
}
