/*
 * Shows and hides the pause panel with its backdrop and carries out the presses its buttons
 * forward. Opening copies the sound and vibration flags from GameValues into the switches. A press
 * on a switch flips its flag, saves, then has the pressed button redraw itself from the new flag.
 * The helpers and controllers are fetched anew through runtimeScripts at each press and checked
 * before use.
 */
#include "menus/PauseMenuManager.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/PauseMenuButton.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"

namespace {
constexpr float kBackdropAlpha = 0.85f;
}  // namespace

void PauseMenuManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void PauseMenuManager::Start() {
    // The menu begins closed, whatever state the scene left its two nodes in.
    OpenPauseMenu(false);
}

bool PauseMenuManager::isOpen() const {
    const engine::Node* panel = node()->FindChild("PauseMenu");
    return panel && panel->activeInHierarchy();
}

void PauseMenuManager::OpenPauseMenu(bool open) {
    engine::Node* background = node()->FindChild("Background");
    engine::Node* panel = node()->FindChild("PauseMenu");
    if (!open) {
        if (background) background->SetActive(false);
        if (panel) panel->SetActive(false);
        return;
    }
    if (background) {
        background->SetActive(true);
        engine::Node* scripts = runtimeScripts.get();
        auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
        if (auto* image = background->GetComponent<engine::Image>(); helpers && image)
            helpers->FadeInMenuBackground(image, kBackdropAlpha);
    }
    if (!panel) return;
    panel->SetActive(true);
    engine::Node* toggles = panel->Find("Contents/ToggleButtons");
    const GameValues* values = GameValues::instance;
    // Without the toggles node or GameValues the panel still opens, with its switches left as they
    // were.
    if (!toggles || !values) return;
    for (PauseMenuButton* b : toggles->GetComponentsInChildren<PauseMenuButton>()) {
        // Here a switch is picked by its node's name, while a press picks it by its type string,
        // so both must read "Music" or "Vibration".
        const std::string& name = b->node()->name();
        if (name == "Music") b->SetToggle(!values->soundDisabled);
        if (name == "Vibration") b->SetToggle(!values->vibrationDisabled);
    }
}

void PauseMenuManager::PauseMenuPress(const std::string& buttonType,
                                      PauseMenuButton* pauseMenuButton) {
    engine::Node* scripts = runtimeScripts.get();
    HelperMethods* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    // An empty pair stands in when helpers is missing, so the branches below need only check each
    // pointer.
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    GameValues* values = GameValues::instance;
    auto tick = [&av] {
        if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    };
    auto refresh = [pauseMenuButton](const std::string& type) {
        if (pauseMenuButton) pauseMenuButton->ToggleSetting(type);
    };

    if (buttonType == "PauseMenuClose") {
        if (av.audioManager) av.audioManager->PlayButtonClosePress();
        tick();
        OpenPauseMenu(false);
    } else if (buttonType == "Music") {
        if (!values) return;
        // Played into the muted master, it is heard as the master fades back in.
        if (values->soundDisabled && av.audioManager) av.audioManager->PlayButtonPress();
        tick();
        // The flag flips before the three calls that depend on it: when soundDisabled goes from
        // true to false, EnableSound gets true, the save holds false and the button shows "On".
        values->soundDisabled = !values->soundDisabled;
        if (av.audioManager) av.audioManager->EnableSound(!values->soundDisabled);
        LoadSaveGame::SaveGameData(*values);
        refresh(buttonType);
    } else if (buttonType == "Vibration") {
        if (!values) return;
        if (av.audioManager) av.audioManager->PlayButtonPress();
        values->vibrationDisabled = !values->vibrationDisabled;
        // The first haptic under the new setting: one tick when switched on, none when off.
        tick();
        LoadSaveGame::SaveGameData(*values);
        refresh(buttonType);
    } else if (buttonType == "Restart") {
        if (av.audioManager) av.audioManager->PlayButtonPress();
        tick();
        // The menu closes below even when there is no GameManager to restart the level.
        if (auto* game = scripts ? scripts->GetComponent<GameManager>() : nullptr)
            game->GoToNextLevel(false);
        OpenPauseMenu(false);
    } else if (buttonType == "Rate") {
        // This branch does not close the pause menu itself.
        GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr;
        if (menus) menus->GoToRating();
    }
}
