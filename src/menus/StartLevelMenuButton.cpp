/*
 * Forwards a press to the StartLevelMenuManager, which it reaches through RuntimeScripts, its
 * HelperMethods and the GameMenuManager. The search runs at Awake and again at a press while the
 * handle is empty.
 */
#include "menus/StartLevelMenuButton.h"

#include "engine/core/Scene.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/StartLevelMenuManager.h"

void StartLevelMenuButton::Awake() {
    Find();
}

void StartLevelMenuButton::Find() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    engine::Node* scripts = runtimeScripts.get();
    const auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr;
    // A missing link clears the handle, so the next press searches again.
    startLevelMenuManager = menus ? menus->startMenu() : nullptr;
}

void StartLevelMenuButton::StartLevelMenuButtonPress(const std::string& buttonType) {
    // A button made before the menus were wired finds them at its first press.
    if (!startLevelMenuManager) Find();
    if (StartLevelMenuManager* m = startLevelMenuManager.get())
        m->StartLevelButtonPress(buttonType);
}
