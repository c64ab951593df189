#include "player/PlayerController.h"

#include "engine/core/Scene.h"
#include "flow/GameManager.h"
#include "player/PlayerPackageHandler.h"

void PlayerController::Awake() {
    for (const auto& root : scene()->roots()) {
        if (root->name() != "RuntimeScripts") continue;
        runtimeScripts = root.get();
        gameManager = root->GetComponent<GameManager>();
    }
}

void PlayerController::Start() {
    SetPlayerAnimation("Idle");
    previousPosition = node()->position();
    ChangePlayerColor(InteractiveColors::blue);
}

void PlayerController::ChangePlayerColor(InteractiveColors color) {
    playerColor = color;
}

void PlayerController::ResetPlayer() {
    node()->SetPosition(glm::vec3(0.0f));
    node()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Node* meshes = node()->FindChild("Meshes"))
        meshes->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    underPlayerControl = true;
    SetPlayerAnimation("Idle");
    if (auto* packages = GetComponent<PlayerPackageHandler>()) packages->ResetPackageHandler();
}

void PlayerController::SetPlayerAnimation(const std::string& state) {
    animatorState_ = state;
}
