#pragma once

#include <cstdint>
#include <string>

#include "common/PlayerHats.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"

class SkinsMenuManager;

/// One card of the hat shop (or its close button): shows a hat's picture, price, ownership
/// and selection, forwards presses to the shop, and flashes red when a purchase is refused.
class SkinsMenuButton : public engine::Component {
  public:
    // The picture of each hat, set by the scene.
    engine::Sprite topHat;
    engine::Sprite coonSkinHat;
    engine::Sprite headphonesRedBlack;
    engine::Sprite bagHead;
    engine::Sprite crown01;
    engine::Sprite voodooMask;
    engine::Sprite weldersMask;
    engine::Handle<engine::Node> runtimeScripts;
    engine::Handle<SkinsMenuManager> skinsMenuManager;
    std::int32_t buttonCost = 0;
    PlayerHats buttonHat = PlayerHats::none;
    /// Handshake between successive refusal flashes on this button.
    bool noPurchaseCoroutineRunning = false;

    void Awake() override;

    /// Bound to the button's click: "Skin" on hat cards, "Close" on the close button.
    void SkinsMenuButtonPress(const std::string& buttonType);
    /// Shows hat at cost, owned or not, highlighted when worn; on opening also stops a
    /// refusal wobble left half-way.
    void SetHatButton(PlayerHats hat, std::int32_t cost, bool openingMenu);
    /// Starts the refusal flash.
    void NoPurchaseAvailable();
    engine::Routine NoPurchaseCoroutine();

  private:
    void FindManager();
    const engine::Sprite& PictureOf(PlayerHats hat) const;
};
