/*
 * Draws one shop card from the hat and price it is given, and passes its presses to the
 * SkinsMenuManager with both. The manager refreshes the card through SetHatButton, which reads
 * ownership and the worn hat from GameValues, and runs NoPurchaseCoroutine when the coins fall
 * short. The card's Animator is switched off at Awake and on opening, and switched on by a
 * refusal.
 */
#include "menus/SkinsMenuButton.h"

#include <algorithm>
#include <string>

#include "common/ColorParser.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "save/GameValues.h"

void SkinsMenuButton::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    FindManager();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

// Goes from runtimeScripts over its HelperMethods and the GameMenuManager to the shop's container.
// If a link is missing the handle is left as it was, so a press that finds it empty tries again.
void SkinsMenuButton::FindManager() {
    engine::Node* scripts = runtimeScripts.get();
    const auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr;
    if (engine::Node* container = menus ? menus->skinsMenuContainer.get() : nullptr)
        skinsMenuManager = container->GetComponent<SkinsMenuManager>();
}

void SkinsMenuButton::SkinsMenuButtonPress(const std::string& buttonType) {
    // A card built before the menu frame was wired finds the shop at its first press.
    if (!skinsMenuManager.get()) FindManager();
    if (SkinsMenuManager* manager = skinsMenuManager.get())
        manager->SkinsMenuButtonPress(buttonType, this, buttonCost, buttonHat);
}

const engine::Sprite& SkinsMenuButton::PictureOf(PlayerHats hat) const {
    // The result is a reference, so the empty sprite must outlive the call; hence static.
    static const engine::Sprite kNone;
    switch (hat) {
        case PlayerHats::top:
            return topHat;
        case PlayerHats::coonskin:
            return coonSkinHat;
        case PlayerHats::headphonesRedBlack:
            return headphonesRedBlack;
        case PlayerHats::weldersMask:
            return weldersMask;
        case PlayerHats::voodooMask:
            return voodooMask;
        case PlayerHats::crown01:
            return crown01;
        case PlayerHats::headbag:
            return bagHead;
        case PlayerHats::none:
            break;
    }
    return kNone;
}

void SkinsMenuButton::SetHatButton(PlayerHats hat, std::int32_t cost, bool openingMenu) {
    // Kept so that a later press hands the manager the same price and hat the card shows.
    buttonCost = cost;
    buttonHat = hat;
    // Only on opening: the refresh after each press also comes through here and must not cut off a
    // wobble that has just begun.
    if (openingMenu) {
        if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
        // The quaternion's w comes first, so this is the identity rotation.
        node()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    const GameValues* values = GameValues::instance;
    const bool owned =
        values && std::find(values->earnedPlayerHats.begin(), values->earnedPlayerHats.end(),
                            hat) != values->earnedPlayerHats.end();
    if (engine::Node* icon = node()->Find("ButtonImage/Icon")) {
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(PictureOf(hat));
        if (auto* rect = icon->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(owned ? glm::vec2(0.0f) : glm::vec2(0.0f, 35.0f));
    }
    if (engine::Node* costNode = node()->Find("ButtonImage/Cost")) {
        if (engine::Node* label = costNode->FindChild("Cost"))
            if (auto* text = label->GetComponent<engine::Text>())
                text->SetText(std::to_string(cost));
        costNode->SetActive(!owned);
    }
    if (engine::Node* highlight = node()->Find("ButtonImage/Highlight"))
        highlight->SetActive(values && values->playerHat == hat);
}

void SkinsMenuButton::NoPurchaseAvailable() {
    StartRoutine(NoPurchaseCoroutine());
}

// The shop runs this on itself, so a flash finishes even if the card is hidden meanwhile;
// the card is looked up again after every wait.
engine::Routine SkinsMenuButton::NoPurchaseCoroutine() {
    const engine::Handle<SkinsMenuButton> self(this);
    // A flash already in the loop below leaves when it reads false; the frame's wait gives it the
    // chance before this one sets the flag again.
    noPurchaseCoroutineRunning = false;
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Play("Idle", 0.0f);
    }
    co_await engine::NextFrame{};
    SkinsMenuButton* button = self.get();
    if (!button) co_return;
    button->noPurchaseCoroutineRunning = true;
    const glm::vec4 start = ColorParser::ColorByString("#ff6a67ff");
    const glm::vec4 white(1.0f);
    engine::Handle<engine::Image> image;
    if (engine::Node* n = button->node()->FindChild("ButtonImage"))
        image = n->GetComponent<engine::Image>();
    // Coloured before the loop, because the first check there would end the flash at once on an
    // image that is still white.
    if (engine::Image* img = image.get()) img->SetColor(start);
    float t = 0.0f;
    while (true) {
        engine::Image* img = image.get();
        button = self.get();
        if (!img || !button) co_return;
        const glm::vec4 d = img->color() - white;
        // The end is found from the image's colour, not from t. As t is clamped to 1, the colour
        // is half way after 0.5 s and white after 1 s, and the next pass finds no distance left
        // and leaves.
        if (glm::dot(d, d) < 1e-10f) co_return;
        img->SetColor(start + (white - start) * std::min(std::max(t, 0.0f), 1.0f));
        if (!button->noPurchaseCoroutineRunning) co_return;
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}
