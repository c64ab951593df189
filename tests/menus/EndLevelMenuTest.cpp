#include <gtest/gtest.h>

#include "content/screens/Screens.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/HelperMethods.h"
#include "menus/EndLevelMenu.h"
#include "menus/EndLevelMenuButton.h"
#include "menus/ExtraCoinsSlider.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "save/GameValues.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The overlay as the game builds it, with saved values but no game flow: the roll's request
// for the next level goes nowhere, which leaves the menu to be looked at.
struct Fixture {
    engine::Scene scene;
    GameValues* values;
    EndLevelMenu* menu;

    Fixture() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        content::screens::BuildOverlay(scene);
        menu = scene.FindRoot("OverlayCanvas")->GetComponent<GameMenuManager>()->endLevel();
        Frames(12);  // past the confetti warm-up
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    engine::Node* Part(const char* path) const {
        return menu->node()->Find(std::string("EndLevelMenu/BottomContainer/") + path);
    }
    EndLevelMenuButton* Extra() const {
        return Part("ExtraCoins/ExtraCoinsButton")->GetComponent<EndLevelMenuButton>();
    }
    EndLevelMenuButton* Plain() const {
        return Part("NoExtraCoinsContainer/NoExtraCoinsButton")->GetComponent<EndLevelMenuButton>();
    }
};

}  // namespace

TEST(EndLevelMenu, TheZonesGiveTheirMultipliersAndTwoBeyondTheLast) {
    Fixture f;
    const ExtraCoinsSlider* s = f.menu->slider();
    ASSERT_NE(s, nullptr);
    const float zone = (s->sliderRight - s->sliderLeft) / 7.0f;
    const int expected[7] = {2, 3, 4, 5, 4, 3, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s->MultiplierAt(zone * (float(i) + 0.5f)), expected[i]) << i;
    EXPECT_EQ(s->MultiplierAt(zone * 3.0f), 5);  // a zone's left edge belongs to it
    EXPECT_EQ(s->MultiplierAt(zone * 7.0f + 1.0f), 2);
}

TEST(EndLevelMenu, ThePlainButtonGrowsInAfterThreeSecondsAndTheExtraOnePaysWhatItShows) {
    Fixture f;
    f.values->playerCoins = 100;
    f.menu->OpenEndLevelMenu(true, 7);
    EXPECT_TRUE(f.menu->isOpen());
    EXPECT_EQ(f.menu->earnedText(), "+70");
    EXPECT_EQ(f.menu->noExtraCoinsText(), "70");
    engine::Node* plain = f.Part("NoExtraCoinsContainer/NoExtraCoinsButton");
    f.Frames(170);  // 2.83 s
    EXPECT_EQ(plain->localScale().x, 0.0f);
    f.Frames(60);  // 3.83 s: grown in
    EXPECT_EQ(plain->localScale(), glm::vec3(1.0f));

    // Wherever the pointer is, the button shows its zone's value times the reward.
    const std::int32_t shown = f.menu->slider()->lastMultipler;
    EXPECT_EQ(f.menu->extraCoinsText(), "+ " + std::to_string(70 * shown));
    f.Extra()->EndLevelMenuButtonPress();
    engine::Debug::Capture log;
    f.Extra()->EndLevelMenuButtonPress();
    f.Plain()->EndLevelMenuButtonPress();
    EXPECT_EQ(log.Count("press ignored"), 2u);
    EXPECT_FALSE(f.menu->slider()->sliderActive);
    EXPECT_EQ(f.menu->rewardValue, 70 * shown);
    EXPECT_FALSE(
        f.Part("ExtraCoins/ExtraCoinsButton")->GetComponent<engine::Button>()->interactable());

    f.Frames(60 * 4);  // burst, flight and roll
    EXPECT_EQ(f.values->playerCoins, 100 + 70 * shown);
    auto* menus = f.scene.FindRoot("OverlayCanvas")->GetComponent<GameMenuManager>();
    EXPECT_EQ(
        menus->banner()->coinsDisplay->FindChild("Text")->GetComponent<engine::Text>()->text(),
        std::to_string(100 + 70 * shown));
}

TEST(EndLevelMenu, NothingDeliveredPaysNothingAndAReopeningStartsAfresh) {
    Fixture f;
    f.values->playerCoins = 5;
    f.menu->OpenEndLevelMenu(true, 0);
    EXPECT_EQ(f.menu->earnedText(), "+0");
    EXPECT_EQ(f.menu->noExtraCoinsText(), "0");
    f.Frames(2);
    EXPECT_EQ(f.menu->extraCoinsText(), "+ 0");
    f.menu->GoToNextLevel();
    f.Frames(60 * 2);
    EXPECT_EQ(f.values->playerCoins, 5);

    f.menu->OpenEndLevelMenu(false, 0);
    EXPECT_FALSE(f.menu->isOpen());
    f.menu->OpenEndLevelMenu(true, 3);
    EXPECT_FALSE(f.menu->collecting());
    EXPECT_TRUE(f.menu->slider()->sliderActive);
    f.Frames(1);
    EXPECT_EQ(f.menu->extraCoinsText(),
              "+ " + std::to_string(30 * f.menu->slider()->lastMultipler));
    f.Plain()->EndLevelMenuButtonPress();
    EXPECT_EQ(f.menu->rewardValue, 30);
    f.Frames(60 * 4);
    EXPECT_EQ(f.values->playerCoins, 35);
}

// The confetti is a shower as the menu opens, not a rain that hides the texts for as long as
// the menu stays; a quick reopening (the next level) throws a fresh one.
TEST(EndLevelMenu, EachOpeningThrowsOneShowerOfConfettiThatClearsThePanel) {
    Fixture f;
    engine::Node* node = f.menu->node()->FindChild("Confetti");
    ASSERT_NE(node, nullptr);
    auto* confetti = node->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(confetti, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        f.menu->OpenEndLevelMenu(true, 4);
        f.Frames(1);
        EXPECT_LT(confetti->particleCount(), 10);  // nothing left over from the last shower
        f.Frames(30);
        EXPECT_GT(confetti->particleCount(), 20);
        f.Frames(60 * 2);  // the closing comes while pieces still fall
        f.menu->OpenEndLevelMenu(false, 0);
        f.Frames(2);
    }
    f.menu->OpenEndLevelMenu(true, 4);
    f.Frames(60 * 8);
    EXPECT_EQ(confetti->particleCount(), 0);
}
