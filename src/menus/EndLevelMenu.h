#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

class EndLevelMenuButton;
class ExtraCoinsSlider;

/// The menu at the end of a level: shows what the level earned, lets the player take the
/// reward plain or multiplied by the slider, flies a burst of coins into the counter, rolls the
/// counter up and then asks the game flow for the next level. The only place coins are earned.
class EndLevelMenu : public engine::Component {
  public:
    engine::Handle<engine::Node> runtimeScripts;
    /// World x and y of the reward button last pressed; the coin burst starts there.
    glm::vec2 lastButtonPressPos{0.0f};
    /// Coins this level pays: 10 per package, times the multiplier if taken.
    std::int32_t rewardValue = 0;
    static constexpr std::int32_t kCoinsPerPackage = 10;

    void Awake() override;
    void Start() override;

    void OpenEndLevelMenu(bool open, std::int32_t packagesDelivered);
    /// "ExtraCoins" multiplies the reward by the slider's multiplier, "NoExtraCoins" keeps it;
    /// either starts the coin collection. Presses after the first of an opening change nothing.
    void EndLevelButtonPress(const std::string& buttonType, EndLevelMenuButton* button);
    /// Collects the plain reward (for a button binding; nothing in the game calls it).
    void GoToNextLevel();

    bool isOpen() const;
    /// The coins are on their way or the counter is rolling.
    bool collecting() const { return collecting_; }
    /// The texts as shown: the earned coins, the two buttons' values.
    std::string earnedText() const;
    std::string extraCoinsText() const;
    std::string noExtraCoinsText() const;
    ExtraCoinsSlider* slider() const;

  private:
    void UpdatePackagesDelivered(std::int32_t packagesDelivered);
    void ActivateCoinButtons(bool activate);
    void RewardExtraCoins();
    engine::Routine InitConfettiPS();
    engine::Routine DelayShowNoAdButton();
    engine::Routine GoToNextLevelCoroutine();
    engine::Routine RollCoinsToNewScore(engine::Handle<engine::Node> coinsXform);
    engine::Node* Part(const char* path) const;
    std::string TextAt(const char* path) const;

    bool collecting_ = false;
    bool rolling_ = false;
};
