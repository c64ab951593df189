#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/PlayerHats.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

class HelperMethods;
class SkinsMenuButton;

/// The hat shop: opening and closing it (which switches the view to the showroom), the price
/// list, buying and choosing hats, and the coin counter's roll down after a purchase.
class SkinsMenuManager final : public engine::Component {
  public:
    /// The grid; its children, in order, are the hat buttons.
    engine::Handle<engine::Node> hatsGrid;
    /// Every courier model that wears the chosen hat (the board's and the showroom's).
    std::vector<engine::Handle<engine::Node>> playerPrefabs;
    /// Price of every hat that can be bought; the welder's mask is priced out of reach.
    const std::map<PlayerHats, std::int32_t> hatMenuDict{{PlayerHats::headphonesRedBlack, 100},
                                                         {PlayerHats::coonskin, 300},
                                                         {PlayerHats::top, 300},
                                                         {PlayerHats::headbag, 500},
                                                         {PlayerHats::voodooMask, 500},
                                                         {PlayerHats::crown01, 500},
                                                         {PlayerHats::weldersMask, 2147483647}};
    /// The hats of the grid, in grid order.
    const std::array<PlayerHats, 6> playerHatsItems{
        PlayerHats::headphonesRedBlack, PlayerHats::coonskin, PlayerHats::top, PlayerHats::headbag,
        PlayerHats::voodooMask,         PlayerHats::crown01};
    engine::Handle<engine::Node> runtimeScripts;
    /// The showroom, "AlternateScenes"/"Skins".
    engine::Handle<engine::Node> skinsXform;
    /// Handshake between successive coin rolls: a newer one clears it to stop an older one.
    bool coinsBeingRolled = false;

    void Awake() override;
    void Start() override;

    /// Shows the shop and the showroom camera, or hides them and gives the view back to the
    /// board camera.
    void OpenSkinsMenu(bool open);
    /// Every press of a hat button ("Skin") or of the close button ("Close").
    void SkinsMenuButtonPress(const std::string& buttonType, SkinsMenuButton* skinsMenuButton,
                              std::int32_t itemCost, PlayerHats hat);
    /// Whether the shop is open.
    bool isOpen() const { return open_; }

  private:
    void FindRoots();
    void HandleSkinsButtonPress(SkinsMenuButton* skinsMenuButton, std::int32_t itemCost,
                                PlayerHats hat);
    void SetupHatsMenu(bool openingMenu);
    void UpdatePlayerHat();
    engine::Routine RollCoinsFromPurchase(std::int32_t itemCost);
    HelperMethods* helpers() const;
    engine::Node* CoinCounter() const;

    bool open_ = false;
    /// Coins of purchases made whose roll has not taken them from the count yet.
    std::int64_t coinsOwed_ = 0;
};
