#include "menus/GameMenuButton.h"

#include "engine/core/Scene.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"

void GameMenuButton::Awake() {
    Find();
}

void GameMenuButton::Find() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    engine::Node* scripts = runtimeScripts.get();
    const auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    gameMenuManager = helpers ? helpers->GetGameMenuManager() : nullptr;
}

void GameMenuButton::GameButtonPress(const std::string& buttonType) {
    // A button made before the menus were wired finds them at its first press.
    if (!gameMenuManager) Find();
    if (GameMenuManager* menus = gameMenuManager.get()) menus->GameButtonPress(buttonType);
}
