/*
 * Steps the game's overlay in frames of an eighth of a second and checks what GameMenuManager's
 * calls do to the banner, the menus, the loading screen and the notice toast. Some effects show at
 * once and others only after a delay or a fade, so many checks come in pairs, one frame before a
 * moment and right on it. Screen and PlayerNotices keep their state outside the scene, and the
 * tests that use them reset them first.
 */
#include <gtest/gtest.h>

#include "common/PlayerNotices.h"
#include "content/PrefabRegistry.h"
#include "content/screens/Screens.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "flow/HelperMethods.h"
#include "menus/EndLevelMenu.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LoadingScreenManager.h"
#include "menus/MessageMenuManager.h"
#include "menus/NoticeToast.h"
#include "menus/PauseMenuManager.h"
#include "menus/StartLevelMenuManager.h"

namespace {

// An eighth is exact in binary, so eight frames add up to exactly 1.0 s and seven to 0.875 s. With
// a step such as 1/60, rounding could move a boundary by a frame.
constexpr float kDt = 0.125f;

// The overlay as the game builds it, over an otherwise empty scene.
struct Fixture {
    engine::Scene scene;
    GameMenuManager* menus;
    GameTopBannerManager* banner;
    engine::Node* coins;
    engine::Node* bar;
    engine::Node* pause;

    Fixture() {
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        content::screens::BuildOverlay(scene);
        menus = scene.FindRoot("OverlayCanvas")->GetComponent<GameMenuManager>();
        banner = menus->banner();
        coins = banner->coinsDisplay.get();
        bar = banner->levelCompletionBar.get();
        pause = banner->pauseButton.get();
        // One frame has already run when a test begins, and the frame counts in the tests come on
        // top of it.
        scene.RunFrame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(kDt);
    }
    // The values are: coins shown, coins not in front, level bar shown, pause button shown. The
    // second is negated so that the state during play reads as all true.
    std::vector<bool> Banner() const {
        return {coins->activeSelf(), !banner->coinsInFront(), bar->activeSelf(),
                pause->activeSelf()};
    }
};

using B = std::vector<bool>;

}  // namespace

TEST(GameMenuManager, TheBannerFollowsTheLevelsMoments) {
    Fixture f;
    EXPECT_EQ(f.Banner(), (B{true, true, true, true}));
    f.menus->HidePauseButton();
    EXPECT_EQ(f.Banner(), (B{true, true, true, false}));
    f.menus->ShowEndLevel(true, 3);
    // Seven frames make 0.875 s, so the menu must still be closed and the banner unchanged; the
    // eighth frame completes the second.
    f.Frames(7);
    EXPECT_FALSE(f.menus->endLevel()->isOpen());
    EXPECT_EQ(f.Banner(), (B{true, true, true, false}));
    f.Frames(1);  // one second after the level ended
    EXPECT_TRUE(f.menus->endLevel()->isOpen());
    EXPECT_EQ(f.Banner(), (B{true, false, false, false}));
    EXPECT_TRUE(f.banner->coinsInFront());

    f.menus->ShowEndLevel(false, 0);  // closes at once, banner untouched
    EXPECT_FALSE(f.menus->endLevel()->isOpen());
    EXPECT_EQ(f.Banner(), (B{true, false, false, false}));
    f.menus->ShowStartLevel();
    EXPECT_TRUE(f.menus->startMenu()->menuShowing);
    EXPECT_EQ(f.Banner(), (B{true, true, true, true}));
    EXPECT_FALSE(f.banner->coinsInFront());
    // menuShowing turns false within the call, but the fade needs frames. Right after the swipe
    // the hint is therefore still posed, and six frames later, at 0.75 s, alpha has come down to
    // exactly 0.
    f.menus->PlayerGameSwipe();
    EXPECT_FALSE(f.menus->startMenu()->menuShowing);

    // Faded out, the swipe hint's hand is posed only when next looked at; shown, every frame.
    auto* hint = f.menus->startMenu()->node()->FindChild("PlayInstructions");
    auto* hintAnimator = hint->GetComponent<engine::Animator>();
    EXPECT_FALSE(hintAnimator->poseDeferred());
    f.Frames(6);
    EXPECT_EQ(f.menus->startMenu()->alpha(), 0.0f);
    EXPECT_TRUE(hintAnimator->poseDeferred());
    // Showing the menu again must end the deferral within the call, before another frame runs.
    f.menus->ShowStartLevel();
    EXPECT_FALSE(hintAnimator->poseDeferred());
}

TEST(GameMenuManager, TheLoadingScreenFadesOverHalfASecondPerLayer) {
    Fixture f;
    LoadingScreenManager* loading = f.menus->ShowLoadingScreen(false);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->activeTransition);
    // The transition is still active at 0.875 s and over at 1.0 s.
    f.Frames(7);
    EXPECT_TRUE(loading->activeTransition);
    f.Frames(1);
    EXPECT_FALSE(loading->activeTransition);
    EXPECT_FALSE(loading->shown());

    f.menus->ShowMessageMenu(MessageMenuMessage::Rate);
    EXPECT_TRUE(f.menus->messageMenu()->isOpen());
    EXPECT_EQ(f.menus->messageMenu()->message(), MessageMenuMessage::Rate);
    // Buttons are told apart by their text, and one that is not known must leave the pause menu
    // shut.
    f.menus->GameButtonPress("Unknown");
    EXPECT_FALSE(f.menus->pauseMenu()->isOpen());
    f.menus->GameButtonPress("PauseMenu");
    EXPECT_TRUE(f.menus->pauseMenu()->isOpen());
}

TEST(GameMenuManager, TheEndOfALevelReplaysTheLighthouseThenOpensTheMenuASecondLater) {
    // The second round has no end piece and so no effects to play, yet the menu must open after
    // the same second.
    for (bool withStreet : {true, false}) {
        engine::Scene scene;
        scene.CreateNode("RuntimeScripts")->AddComponent<HelperMethods>();
        engine::Node* top = scene.CreateNode("LevelTest", scene.CreateNode("Level"));
        std::vector<engine::ParticleSystem*> effects;
        if (withStreet) {
            engine::Node* end =
                content::PrefabRegistry::Standard().Get("endLevel")->Instantiate(scene, top);
            end->SetName("EndLevel");
            for (const auto& fx : end->Find("LightHouse/ParticleSystems")->children())
                effects.push_back(fx->GetComponent<engine::ParticleSystem>());
            // Without effects the loops below would pass without checking anything.
            ASSERT_FALSE(effects.empty());
        }
        content::screens::BuildOverlay(scene);
        auto* menus = scene.FindRoot("OverlayCanvas")->GetComponent<GameMenuManager>();
        scene.RunFrame(kDt);
        // The effects must be still beforehand, or their playing later would not prove that
        // ShowEndLevel started them.
        for (auto* ps : effects)
            EXPECT_FALSE(ps->isPlaying());
        menus->ShowEndLevel(true, 2);
        // Checked before another frame runs: the effects start within the call, and only the menu
        // waits.
        for (auto* ps : effects)
            EXPECT_TRUE(ps->isPlaying());
        for (int i = 0; i < 7; ++i)
            scene.RunFrame(kDt);
        EXPECT_FALSE(menus->endLevel()->isOpen());
        scene.RunFrame(kDt);
        EXPECT_TRUE(menus->endLevel()->isOpen()) << withStreet;
    }
}

TEST(NoticeToast, ShowsEachNoticeInTurnAndNeverCatchesATouch) {
    // Notices are queued outside the scene, so any left by an earlier test would be shown first.
    PlayerNotices::Reset();
    Fixture f;
    engine::Node* toast = f.scene.FindRoot("OverlayCanvas")->FindChild("NoticeToast");
    ASSERT_NE(toast, nullptr);
    auto* notice = toast->GetComponent<NoticeToast>();
    auto* group = toast->GetComponent<engine::UIGroup>();
    auto* text = toast->FindChild("Text")->GetComponent<engine::Text>();
    EXPECT_FALSE(group->blocksRaycasts());
    PlayerNotices::Post("Your progress was restored");
    PlayerNotices::Post("The game could not be saved");
    f.Frames(4);  // the game is still behind its loading screen: the notices wait
    EXPECT_FALSE(notice->showing());
    f.menus->ShowLoadingScreen(false);
    // Three frames are 0.375 s, while the loading screen takes a full second to fade. The toast
    // thus starts during that fade and does not wait for its end.
    f.Frames(3);  // 0.25 s of fade-in
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(text->text(), "Your progress was restored");
    f.Frames(28 + 3);  // the hold and the fade-out
    EXPECT_EQ(text->text(), "The game could not be saved");
    // One notice's whole run: 3 frames to fade in, then 28 and 3 for the hold and the fade-out,
    // 4.25 s in all.
    f.Frames(34);
    EXPECT_FALSE(notice->showing());
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(PlayerNotices::Empty());
}

TEST(GameMenuManager, TheSafeAreaIsFittedThreeFramesInAndTheBannerStaysBelowTheNotch) {
    // A 1080 x 2340 phone with a 100-pixel notch at the top and a 60-pixel bar at the bottom.
    engine::Screen::Reset();
    // The size and the safe area are set before the fixture builds the overlay and runs its first
    // frame.
    engine::Screen::SetSize(1080, 2340);
    // Given as x, y, width and height, with y counted from the bottom: 60 + 2180 = 2240, which is
    // 2340 less the notch of 100. The corner checks below use the same two limits.
    engine::Screen::SetSafeArea({0.0f, 60.0f, 1080.0f, 2180.0f});
    Fixture f;
    auto* safe = f.scene.FindRoot("OverlayCanvas")
                     ->FindChild("SafeArea")
                     ->GetComponent<engine::RectTransform>();
    f.Frames(3);
    EXPECT_EQ(safe->sizeDelta(), glm::vec2(1080.0f, 2180.0f));  // the canvas scale is 1 here
    EXPECT_EQ(safe->anchoredPosition(), glm::vec2(0.0f, 60.0f));
    // Every corner of the banner, in screen pixels, is inside the safe area.
    glm::vec3 corners[4];
    f.banner->node()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    for (const glm::vec3& c : corners) {
        EXPECT_GE(c.y, 60.0f);
        EXPECT_LE(c.y, 2240.0f);
    }
    // Keeps this phone's size and safe area from reaching later tests.
    engine::Screen::Reset();
}

TEST(GameTopBannerManager, TheCoinPillGrowsWithTheCountAndShrinksBack) {
    Fixture f;
    auto* label = f.coins->FindChild("Text")->GetComponent<engine::Text>();
    auto* pill = f.coins->GetComponent<engine::RectTransform>();
    // The width is read after a frame has run, here and after each change of the text, since the
    // pill is fitted to its label during the frame.
    f.Frames(1);
    const float narrow = pill->sizeDelta().x;
    label->SetText("1234567");
    f.Frames(1);
    EXPECT_GT(pill->sizeDelta().x, narrow);
    // The digits end inside the pill, and the pill short of the level bar.
    EXPECT_LE(label->preferredWidth() + 114.0f, pill->sizeDelta().x);
    glm::vec3 pillCorners[4], barCorners[4];
    pill->GetWorldCorners(pillCorners);
    f.bar->GetComponent<engine::RectTransform>()->GetWorldCorners(barCorners);
    EXPECT_LT(pillCorners[1].x, barCorners[0].x);
    // The width must return to exactly its starting value, and the font to its size of 64, so
    // nothing of the long count is left behind.
    label->SetText("7");
    f.Frames(1);
    EXPECT_EQ(pill->sizeDelta().x, narrow);
    EXPECT_EQ(label->fontSize(), 64.0f);
}
