/*
 * Switches the message panel and its backdrop on and off together and passes a "Rate" press on to
 * GameMenuManager. Opening also records the message and starts the backdrop's fade, while closing
 * just hides the nodes.
 */
#include "menus/MessageMenuManager.h"

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"

namespace {
constexpr float kBackdropAlpha = 0.85f;
}  // namespace

void MessageMenuManager::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
}

void MessageMenuManager::Start() {
    // The game may have run out of levels before this first frame; then the panel stays.
    if (!opened_) OpenMessageMenu(false, MessageMenuMessage::None);
}

bool MessageMenuManager::isOpen() const {
    // Asks the node itself, because opened_ stays true after a later close.
    const engine::Node* panel = node()->FindChild("MessageMenu");
    return panel && panel->activeInHierarchy();
}

void MessageMenuManager::OpenMessageMenu(bool open, MessageMenuMessage message) {
    engine::Node* background = node()->FindChild("Background");
    engine::Node* panel = node()->FindChild("MessageMenu");
    if (background) background->SetActive(open);
    if (panel) panel->SetActive(open);
    // A close leaves message_ and opened_ alone, so message() still gives the last one opened.
    if (!open) return;
    opened_ = true;
    message_ = message;
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    auto* image = background ? background->GetComponent<engine::Image>() : nullptr;
    // The panel is already active here, so a missing helper or image costs only the fade.
    if (helpers && image) helpers->FadeInMenuBackground(image, kBackdropAlpha);
}

void MessageMenuManager::MessageMenuPress(const std::string& buttonType) {
    if (buttonType != "Rate") return;
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    // The store page is reached through the helpers; if any link is missing, the press does
    // nothing.
    if (GameMenuManager* menus = helpers ? helpers->GetGameMenuManager() : nullptr)
        menus->GoToRating();
}
