/*
 * Connects a reward button to the end-level menu and shows the multiplied value on the extra-coins
 * button. The menu, slider and text are looked up when the button wakes, and again on use if the
 * handle needed is empty. A press goes to the menu with the button itself, whose position gives
 * the coin burst its start.
 */
#include "menus/EndLevelMenuButton.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/EndLevelMenu.h"
#include "menus/ExtraCoinsSlider.h"
#include "menus/GameMenuManager.h"

void EndLevelMenuButton::Awake() {
    Find();
}

// Each lookup tolerates a missing predecessor and leaves its handle empty, so calling this again
// later is the way to fill it.
void EndLevelMenuButton::Find() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    engine::Node* scripts = runtimeScripts.get();
    const auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr;
    endLevelMenu = menus ? menus->endLevel() : nullptr;
    engine::Node* menuNode = menus ? menus->endLevelMenu.get() : nullptr;
    engine::Node* shadow =
        menuNode ? menuNode->Find("EndLevelMenu/BottomContainer/ExtraCoinSliderShadow") : nullptr;
    extraCoinsSlider = shadow ? shadow->GetComponentInChildren<ExtraCoinsSlider>(true) : nullptr;
    if (buttonType == "ExtraCoins") {
        engine::Node* value = node()->Find("TextContainer/Value");
        coinValueText = value ? value->GetComponent<engine::Text>() : nullptr;
    }
}

void EndLevelMenuButton::EndLevelMenuButtonPress(const std::string&) {
    // A button made before the menus were wired finds them at its first press.
    if (!endLevelMenu) Find();
    // The type comes from the button's own field; the argument is ignored. The slider has to stop
    // before the menu reads its multiplier.
    if (buttonType == "ExtraCoins") {
        if (ExtraCoinsSlider* slider = extraCoinsSlider.get()) slider->sliderActive = false;
    }
    if (EndLevelMenu* menu = endLevelMenu.get()) menu->EndLevelButtonPress(buttonType, this);
}

void EndLevelMenuButton::UpdateCoinValueText(std::int32_t coinValue) {
    if (!coinValueText) Find();
    if (engine::Text* text = coinValueText.get()) text->SetText("+ " + std::to_string(coinValue));
}
