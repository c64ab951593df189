/*
 * Builds the strip along the top of the screen during play: coin counter on the left, level
 * progress bar in the middle, pause button on the right. Each part has its own builder that hangs
 * nodes under the banner, and the manager component is added once all three exist. The counter and
 * the bar also get an Animator with the same two-state pulse, while the pause button forwards its
 * press through a component on its own node.
 */
#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralClips.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "menus/GameMenuButton.h"
#include "menus/GameTopBannerManager.h"
#include "menus/LevelCompletionBar.h"

namespace content::screens {

namespace {

// Used both for the initial box and for the size set after the anchors change, so the two stay
// equal.
constexpr float kBannerHeight = 200.0f;
constexpr float kPulseSeconds = 0.5f;

// "Idle" is one pulse that ends at rest, played from its start whenever the item gains
// something; "Rest" holds the item at its size in between.
void AddPulse(engine::Node* node) {
    // Each call makes a new controller, so the coins and the bar share no animation state object.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(
        {"Rest", engine::ProceduralClips::HoldScale("", glm::vec3(1.0f)), true, 1.0f, "", ""});
    // The state's length and the clip's pulse use the same constant, so the state hands over to
    // "Rest" just as the pulse is done.
    controller->AddState(
        {"Idle", engine::ProceduralClips::PulseScale("", glm::vec3(1.0f), 0.18f, kPulseSeconds),
         false, kPulseSeconds, "", "Rest"});
    node->AddComponent<engine::Animator>()->SetController(controller);
}

void BuildCoins(engine::Node* banner) {
    engine::Node* coins =
        kit::Box(banner, "Coins", {{0.0f, 1.0f}, {36.0f, -46.0f}, {240.0f, 104.0f}, {0.0f, 1.0f}});
    // Its own canvas decides whether it draws in front of the menus.
    coins->AddComponent<engine::Canvas>();
    auto* pill = coins->AddComponent<engine::Image>();
    // Half the pill's height of 104, which makes its ends full half circles.
    pill->SetSprite(engine::Sprites::RoundedRect(52));
    pill->SetType(engine::ImageType::Sliced);
    pill->SetColor({0.10f, 0.08f, 0.18f, 0.42f});
    pill->SetRaycastTarget(false);
    // The coin is 118 units across against the pill's 104, so it stands out 7 above and below, and
    // 14 past the left end.
    kit::CoinIcon(coins, "Icon_Coin",
                  {{0.0f, 0.5f}, {-14.0f, 0.0f}, {118.0f, 118.0f}, {0.0f, 0.5f}});
    // The coin ends at 104 (-14 + 118), so text starting at 114 clears it by 10 and, at 120 wide,
    // ends inside the 240 of the pill.
    kit::BigNumber(coins, "Text", "0", 64.0f,
                   {{0.0f, 0.5f}, {114.0f, 2.0f}, {120.0f, 100.0f}, {0.0f, 0.5f}},
                   engine::TextAnchor::MiddleLeft);
    AddPulse(coins);
}

void BuildLevelBar(engine::Node* banner) {
    engine::Node* bar = kit::Box(banner, "LevelCompletionBar",
                                 {{0.5f, 1.0f}, {20.0f, -64.0f}, {480.0f, 70.0f}, {0.5f, 1.0f}});
    auto* track = bar->AddComponent<engine::Image>();
    track->SetSprite(engine::Sprites::RoundedRect(35));
    track->SetType(engine::ImageType::Sliced);
    track->SetColor(kit::colors::kBarTrack);
    track->SetRaycastTarget(false);
    engine::Node* fillArea = kit::Fill(bar, "FillArea");
    // An inset of 8 on every side turns the 480 by 70 track into a 464 by 54 area; the fill's
    // radius of 27 is half of that height, as 35 is for the track. Change the inset and the fill's
    // radius has to follow.
    auto* fillAreaRect = fillArea->GetComponent<engine::RectTransform>();
    fillAreaRect->SetOffsetMin({8.0f, 8.0f});
    fillAreaRect->SetOffsetMax({-8.0f, -8.0f});
    engine::Node* fill = kit::Fill(fillArea, "Fill");
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->SetSprite(engine::Sprites::RoundedRect(27));
    fillImage->SetType(engine::ImageType::Sliced);
    fillImage->SetColor(kit::colors::kBarFill);
    fillImage->SetRaycastTarget(false);
    // The label is a child of the fill area and not of the fill, so it stays centred on the bar
    // however wide the fill is.
    engine::Text* label = kit::BigNumber(fillArea, "LevelText", "Level 1", 44.0f,
                                         {{0.5f, 0.5f}, {0.0f, 2.0f}, {460.0f, 60.0f}});
    label->SetOutline(kit::colors::kOutline, 3.0f);
    auto* slider = bar->AddComponent<engine::Slider>();
    // Six packages until the level's first pick-up fits the range to the level's count.
    slider->SetRange(0.0f, 6.0f * LevelCompletionBar::kPackageStep);
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    bar->AddComponent<LevelCompletionBar>();
    AddPulse(bar);
}

void BuildPauseButton(engine::Node* banner) {
    engine::Button* pause = kit::MakeButton(banner, "Pause", kit::ButtonStyle::Round,
                                            {{1.0f, 1.0f},
                                             {-36.0f, -44.0f},
                                             {kit::sizes::kRoundButton, kit::sizes::kRoundButton},
                                             {1.0f, 1.0f}});
    kit::Icon(pause->node(), "Icon", engine::SpriteIcon::Pause, kit::colors::kInk,
              {{0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}});
    // The forwarder sits on the button's own node, and the string bound here is the argument that
    // tells its press handler which menu is meant.
    auto* forward = pause->node()->AddComponent<GameMenuButton>();
    kit::BindPress(pause, forward, &GameMenuButton::GameButtonPress, "PauseMenu");
}

}  // namespace

engine::Node* BuildTopBanner(engine::Node* safeArea) {
    engine::Node* banner =
        kit::Box(safeArea, "GameTopBanner",
                 {{0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, kBannerHeight}, {0.5f, 1.0f}});
    auto* rect = banner->GetComponent<engine::RectTransform>();
    // Replaces the single top-centre anchor by the whole top edge, so that the banner follows the
    // width of the safe area instead of staying 1080 wide.
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // With stretched anchors the size is added to the parent's width, so x has to be reset to 0:
    // under a parent 1200 wide, the old 1080 would give 2280.
    rect->SetSizeDelta({0.0f, kBannerHeight});
    BuildLevelBar(banner);
    BuildCoins(banner);
    BuildPauseButton(banner);
    banner->AddComponent<GameTopBannerManager>();
    return banner;
}

}  // namespace content::screens
