/*
 * Passes a press on to the PauseMenuManager under OverlayCanvas and shows a setting's state
 * through the button's "On" child. The manager is looked up at Awake and again at a press that
 * finds the handle empty; after changing a setting it calls back ToggleSetting on the pressed
 * button.
 */
#include "menus/PauseMenuButton.h"

#include "engine/core/Scene.h"
#include "menus/PauseMenuManager.h"
#include "save/GameValues.h"

void PauseMenuButton::Awake() {
    Find();
}

void PauseMenuButton::Find() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    engine::Node* overlay = scene()->FindRoot("OverlayCanvas");
    pauseMenuManager = overlay ? overlay->GetComponentInChildren<PauseMenuManager>() : nullptr;
}

void PauseMenuButton::PauseMenuButtonPress(const std::string& buttonType) {
    if (!pauseMenuManager) Find();
    if (PauseMenuManager* m = pauseMenuManager.get()) m->PauseMenuPress(buttonType, this);
}

void PauseMenuButton::ToggleSetting(const std::string& buttonType) {
    const GameValues* values = GameValues::instance;
    bool on = true;
    // The stored flags are negative, so the switch shows their inverse; without GameValues it
    // counts as on.
    if (buttonType == "Music") on = !(values && values->soundDisabled);
    if (buttonType == "Vibration") on = !(values && values->vibrationDisabled);
    SetToggle(on);
}

void PauseMenuButton::SetToggle(bool enable) {
    if (engine::Node* on = node()->FindChild("On")) on->SetActive(enable);
}
