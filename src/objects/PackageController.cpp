/*
 * Spins a package and keeps its materials in step with the courier's colour by comparing the two
 * each frame. Awake looks up the player and the mesh node once, Start paints the initial colour,
 * and Update turns the mesh and repaints on a difference. Without a player the package keeps the
 * colour it was given.
 */
#include "objects/PackageController.h"

#include "common/GameConstants.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/render/MeshRenderer.h"
#include "flow/HelperMethods.h"
#include "objects/InteractiveColorsHelper.h"
#include "player/PlayerController.h"

namespace {

// Null when the node, the child or its renderer is missing, which lets SetPackageColor skip that
// part and still paint the others.
engine::Material* MaterialOf(engine::Node* meshes, const char* name) {
    engine::Node* n = meshes ? meshes->FindChild(name) : nullptr;
    auto* r = n ? n->GetComponent<engine::MeshRenderer>() : nullptr;
    return r ? &r->material() : nullptr;
}

}  // namespace

void PackageController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    if (engine::Node* scripts = runtimeScripts.get()) {
        if (auto* helpers = scripts->GetComponent<HelperMethods>()) {
            if (engine::Node* player = helpers->GetPlayerXform())
                playerController = player->GetComponent<PlayerController>();
        }
    }
    rotateMesh = node()->FindChild("Meshes");
}

void PackageController::Start() {
    SetPackageColor(interactiveColor);
}

void PackageController::Update() {
    if (!packagePickedUp) {
        if (engine::Node* meshes = rotateMesh.get()) {
            const glm::quat step =
                yawStep_.For(GameConstants::interactiveRotateSpeed * engine::Time::deltaTime(),
                             [](float degrees) { return engine::math::YawRotation(degrees); });
            // Multiplying on the right turns the meshes about their own y axis, whatever tilt they
            // already have.
            meshes->SetLocalRotation(meshes->localRotation() * step);
        }
    }
    if (PlayerController* player = playerController.get()) {
        // This also runs after pickup, so a carried package still follows a colour change.
        // SetPackageColor stores the new colour, which makes the comparison equal again and avoids
        // searching for the children every frame.
        if (player->playerColor != interactiveColor) SetPackageColor(player->playerColor);
    }
}

void PackageController::SetPackageColor(InteractiveColors color) {
    interactiveColor = color;
    engine::Node* meshes = node()->FindChild("Meshes");
    if (engine::Material* base = MaterialOf(meshes, "PackageBase")) {
        InteractiveColorsHelper::SetUVByColor(*base, color);
        base->SetFloat("_TexAtten", 0.75f);
    }
    if (engine::Material* tape = MaterialOf(meshes, "PackageTape")) {
        InteractiveColorsHelper::SetUVByColor(*tape, color);
        tape->SetFloat("_RampSmoothness", 0.01f);
    }
    for (const char* label : {"ShippingLabel0", "ShippingLabel1"}) {
        if (engine::Material* m = MaterialOf(meshes, label)) {
            InteractiveColorsHelper::SetUVByColor(*m, color);
            m->SetFloat("_RampSmoothness", 0.01f);
        }
    }
}
