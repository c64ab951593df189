/*
 * Waits for the save to be read, then hangs an instance of the matching template under the hat
 * container. Start-up and later requests both go through PlacePlayerHat, which reads the chosen
 * hat at the moment it is called, so a new choice must be stored before the call.
 */
#include "player/PlayerHatHandler.h"

#include "common/VolatileGameValues.h"
#include "engine/core/Scene.h"
#include "save/GameValues.h"

void PlayerHatHandler::Start() {
    StartRoutine(LoadInitHat());
}

// The save may be read a few frames after this character starts; until then the hat the
// player chose is not known.
engine::Routine PlayerHatHandler::LoadInitHat() {
    while (!VolatileGameValues::playerDataLoaded)
        co_await engine::NextFrame{};
    // A bare-headed save leaves the character as its template made it.
    if (GameValues::instance && GameValues::instance->playerHat != PlayerHats::none)
        PlacePlayerHat();
}

// nullptr covers three cases alike: no GameValues, no hat chosen, and a template left unset.
engine::TemplateRef PlayerHatHandler::GetHatPrefab() const {
    if (!GameValues::instance) return nullptr;
    switch (GameValues::instance->playerHat) {
        case PlayerHats::top:
            return topHat;
        case PlayerHats::coonskin:
            return coonSkin;
        case PlayerHats::headphonesRedBlack:
            return headphonesRedBlack;
        case PlayerHats::weldersMask:
            return weldersMask;
        case PlayerHats::voodooMask:
            return voodooMask;
        case PlayerHats::crown01:
            return crown01;
        case PlayerHats::headbag:
            return headBag;
        case PlayerHats::none:
            break;
    }
    return nullptr;
}

void PlayerHatHandler::PlacePlayerHat() {
    engine::Node* container = hatContainer.get();
    if (!container) return;
    for (const auto& child : container->children())
        scene()->Destroy(child.get());
    const engine::TemplateRef prefab = GetHatPrefab();
    if (!prefab) return;
    engine::Node* hat = prefab->Instantiate(*scene(), container);
    // Clearing the local rotation and offset seats the hat on the container, whatever transform
    // its template carries.
    hat->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    hat->SetLocalPosition(glm::vec3(0.0f));
}

engine::Node* PlayerHatHandler::wornHat() const {
    engine::Node* container = hatContainer.get();
    if (!container) return nullptr;
    // Right after a change the old hat can still be listed next to the new one, so children marked
    // for destruction are passed over.
    for (const auto& child : container->children())
        if (!child->pendingDestroy()) return child.get();
    return nullptr;
}
