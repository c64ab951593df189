/*
 * Turns the first touch or an arrow key into one of four board directions and passes it to the
 * menus and then to the player. Update keeps two flags: activePress lasts from an accepted touch
 * to its end, and activeSwipe holds a press to a single swipe however far the finger moves on. The
 * player is held as a handle, so a new one has to be looked up through UpdatePlayerReference.
 */
#include "player/TouchHandler.h"

#include <cmath>

#include "common/GameConstants.h"
#include "common/VolatileGameValues.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "flow/HelperMethods.h"
#include "menus/GameMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "player/PlayerController.h"

void TouchHandler::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    if (engine::Node* scripts = runtimeScripts.get()) {
        if (auto* helpers = scripts->GetComponent<HelperMethods>())
            gameMenuManager = helpers->GetGameMenuManager();
    }
}

void TouchHandler::Start() {
    UpdatePlayerReference();
}

// If several levels hold a player, the last one found wins; if none does, the earlier reference
// stays.
void TouchHandler::UpdatePlayerReference() {
    for (const auto& root : scene()->roots()) {
        if (root->name() != "Level") continue;
        if (engine::Node* player = root->FindChild("Player")) {
            if (auto* pc = player->GetComponentInChildren<PlayerController>(true))
                playerController = pc;
        }
    }
}

// At 160 dpi one dp is one pixel, so a 320 dpi screen with a pixelScale of 1 doubles the distance
// in pixels.
float TouchHandler::SwipeThreshold(float dpi, float pixelScale) {
    return GameConstants::swipeThresholdInDPs * (dpi / 160.0f) * pixelScale;
}

// The longer axis decides: (-40, 30) gives -x. A tie goes to the vertical, so (30, 30) gives +z. A
// zero delta would give -z, so the caller checks the length first.
glm::vec3 TouchHandler::SwipeDirection(glm::vec2 delta) {
    if (std::abs(delta.x) > std::abs(delta.y))
        return delta.x > 0.0f ? glm::vec3(1, 0, 0) : glm::vec3(-1, 0, 0);
    return delta.y > 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
}

void TouchHandler::Update() {
    using engine::Input;
    bool pressEnds = false;
    if (Input::touchCount() == 0) {
        // A press still open without any touch is closed here, even if its end phase was not seen.
        pressEnds = activePress;
    } else {
        const engine::Touch& first = Input::GetTouch(0);
        switch (first.phase) {
            case engine::TouchPhase::Began: {
                bool overUi = false;
                // One finger on the interface is enough to refuse the press, even if it is not the
                // first.
                for (const engine::Touch& t : Input::touches())
                    overUi = overUi || engine::EventSystem::IsPointerOverUI(*scene(), t.fingerId);
                if (!overUi) {
                    startTouch = first.position;
                    activePress = true;
                }
                break;
            }
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                pressEnds = true;
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                break;
        }
    }

    // Without an active press this stays zero and cannot pass the threshold.
    swipeDelta = glm::vec2(0.0f);
    if (activePress) {
        if (Input::touchCount() > 0)
            swipeDelta = Input::GetTouch(0).position - startTouch;
        else if (Input::mouseButtonHeld())
            swipeDelta = Input::mousePosition() - startTouch;
    }

    const float threshold = SwipeThreshold(engine::Screen::dpi(), VolatileGameValues::pixelScale);
    if (glm::length(swipeDelta) > threshold && !activeSwipe) {
        activeSwipe = true;
        Swipe(SwipeDirection(swipeDelta));
    }
    // Cleared after the swipe test, so a quick flick that crosses the threshold on its last frame
    // still counts.
    if (pressEnds) {
        activePress = false;
        activeSwipe = false;
    }

    // The shop covers the board and swallows swipes on it; the keys that stand in for
    // swipes wait for it to close too.
    if (GameMenuManager* menus = gameMenuManager.get())
        if (const SkinsMenuManager* shop = menus->skinsMenu(); shop && shop->isOpen()) return;
    // Arrow keys are desktop swipes: nothing past this point can tell them apart.
    const struct {
        engine::Key key;
        glm::vec3 direction;
    } arrows[] = {{engine::Key::Up, {0, 0, 1}},
                  {engine::Key::Down, {0, 0, -1}},
                  {engine::Key::Left, {-1, 0, 0}},
                  {engine::Key::Right, {1, 0, 0}}};
    // Keys bypass the press flags: two pressed in the same frame send two swipes, in table order.
    for (const auto& arrow : arrows) {
        if (Input::GetKeyDown(arrow.key)) Swipe(arrow.direction);
    }
}

void TouchHandler::Swipe(glm::vec3 direction) {
    if (GameMenuManager* menus = gameMenuManager.get()) menus->PlayerGameSwipe();
    if (PlayerController* player = playerController.get())
        player->RequestedTouchDirection(direction);
}

// Drops the press at once. Only a new touch sets activePress again, so a finger still down has to
// lift before it can swipe.
void TouchHandler::EndPress() {
    activePress = false;
    activeSwipe = false;
}
