/*
 * Builds the start screen as a tree of nodes under the safe area: a looping swipe hint with its
 * caption, and a round Skins button with a drawn hat and a caption in the bottom right corner. The
 * hint moves through an Animator whose one state computes the hand's pose from the clip time, so
 * no pose is kept between frames. The clip finds its target by node name, which ties the animation
 * code to the names used in the layout code. Presses go through a forwarding component on the
 * button's own node.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "menus/StartLevelMenuButton.h"
#include "menus/StartLevelMenuManager.h"

namespace content::screens {

namespace {

// Time for one direction; the whole loop lasts four of these.
constexpr float kHintStepSeconds = 1.0f;
constexpr float kHintReach = 170.0f;

// The hand slides out from the middle up, right, down and left in turn, fading in as it
// leaves and out as it arrives: the four swipes the game understands.
engine::AnimatorControllerRef SwipeHint() {
    auto controller = std::make_shared<engine::AnimatorController>();
    // The state loops over exactly four steps, one for each entry of dirs, so the wrap from left
    // back to up falls on a step boundary, where the hand is fully transparent.
    controller->AddState({"Swipe", engine::ProceduralClip::OfTime([](engine::Node& root, float t) {
                              static const engine::NodePath kHand("Hand");
                              engine::Node* hand = root.FindCached(kHand);
                              if (!hand) return;
                              static const glm::vec2 dirs[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
                              const float steps = t / kHintStepSeconds;
                              // The mask keeps the index within the four directions even if the
                              // time runs past one loop: step 5 gives 1, right again.
                              const int i = static_cast<int>(std::floor(steps)) & 3;
                              const float f = steps - std::floor(steps);
                              // The hand waits for the first tenth of a step, travels until 0.7
                              // and then holds. At t = 1.25 the direction is right, f is 0.25,
                              // move is 0.25 and eased is about 0.156, so the hand stands some 27
                              // units right of its middle.
                              const float move = std::clamp((f - 0.1f) / 0.6f, 0.0f, 1.0f);
                              const float eased = move * move * (3.0f - 2.0f * move);
                              auto* rect = hand->GetComponent<engine::RectTransform>();
                              if (rect)
                                  rect->SetAnchoredPosition(dirs[i] * (kHintReach * eased) +
                                                            glm::vec2(30.0f, -40.0f));
                              // Full opacity lasts from 0.15 to 0.8 of the step; alpha is zero at
                              // both ends, which hides the jump back to the middle.
                              const float alpha =
                                  std::clamp(std::min(f / 0.15f, (1.0f - f) / 0.2f), 0.0f, 1.0f);
                              if (auto* image = hand->GetComponent<engine::Image>())
                                  image->SetColor({1.0f, 1.0f, 1.0f, alpha});
                          }),
                          true, 4.0f * kHintStepSeconds, "", ""});
    return controller;
}

// A top hat drawn from rounded bars: crown, band and brim.
void HatIcon(engine::Node* parent) {
    engine::Node* hat = kit::Box(parent, "Icon", {{0.5f, 0.5f}, {0.0f, 4.0f}, {90.0f, 80.0f}});
    auto bar = [&](const char* name, kit::Place place, glm::vec4 color, int radius) {
        engine::Node* n = kit::Box(hat, name, place);
        auto* image = n->AddComponent<engine::Image>();
        image->SetSprite(engine::Sprites::RoundedRect(radius));
        image->SetType(engine::ImageType::Sliced);
        image->SetColor(color);
        image->SetRaycastTarget(false);
    };
    // Heights count up from the bottom of the box: the crown covers 12 to 74, the band 18 to 32
    // and the brim 4 to 20, so the pieces overlap and leave no gaps.
    bar("Crown", {{0.5f, 0.0f}, {0.0f, 12.0f}, {54.0f, 62.0f}, {0.5f, 0.0f}}, kit::colors::kInk,
        10);
    bar("Band", {{0.5f, 0.0f}, {0.0f, 18.0f}, {54.0f, 14.0f}, {0.5f, 0.0f}},
        {0.91f, 0.0f, 0.08f, 1.0f}, 3);
    bar("Brim", {{0.5f, 0.0f}, {0.0f, 4.0f}, {92.0f, 16.0f}, {0.5f, 0.0f}}, kit::colors::kInk, 8);
}

}  // namespace

engine::Node* BuildStartMenu(engine::Node* safeArea) {
    engine::Node* menu = kit::Fill(safeArea, "StartLevelMenu");
    menu->AddComponent<engine::UIGroup>();

    engine::Node* hint =
        kit::Box(menu, "PlayInstructions", {{0.5f, 0.27f}, {0.0f, 0.0f}, {600.0f, 520.0f}});
    for (int i = 0; i < 4; ++i) {
        // Faint arrows mark where the hand goes.
        static const float angles[4] = {0.0f, -90.0f, 180.0f, 90.0f};
        // Same order as the clip's directions, and paired with angles by index: the right arrow is
        // turned by -90, the left one by 90.
        static const glm::vec2 at[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        engine::Image* arrow =
            kit::Icon(hint, "Arrow" + std::to_string(i), engine::SpriteIcon::Arrow,
                      {1.0f, 1.0f, 1.0f, 0.55f}, {{0.5f, 0.5f}, at[i] * 215.0f, {64.0f, 64.0f}});
        arrow->node()->SetLocalEulerAngles({0.0f, 0.0f, angles[i]});
    }
    // The name must stay "Hand" and the node a child of the hint, or the clip finds nothing and
    // returns early. The offset (30, -40) repeats the one in the clip, which sets the position
    // anew as it plays.
    engine::Image* hand = kit::Icon(hint, "Hand", engine::SpriteIcon::Hand, kit::colors::kWhite,
                                    {{0.5f, 0.5f}, {30.0f, -40.0f}, {170.0f, 170.0f}});
    hand->SetColor(kit::colors::kWhite);
    hint->AddComponent<engine::Animator>()->SetController(SwipeHint());
    kit::BigNumber(menu, "SwipeText", "Swipe to move", 72.0f,
                   {{0.5f, 0.27f}, {0.0f, -330.0f}, {900.0f, 100.0f}});

    // The button takes the top 150 of the 230 units and the caption covers 10 to 70 from the
    // bottom, which leaves 10 units between them.
    engine::Node* buttons =
        kit::Box(menu, "BottomRightButtons",
                 {{1.0f, 0.0f}, {-40.0f, 70.0f}, {170.0f, 230.0f}, {1.0f, 0.0f}});
    engine::Button* skins =
        kit::MakeButton(buttons, "Skins", kit::ButtonStyle::Round,
                        {{0.5f, 1.0f}, {0.0f, 0.0f}, {150.0f, 150.0f}, {0.5f, 1.0f}});
    HatIcon(skins->node());
    kit::BigNumber(buttons, "Caption", "Skins", 44.0f,
                   {{0.5f, 0.0f}, {0.0f, 10.0f}, {170.0f, 60.0f}, {0.5f, 0.0f}});
    auto* forward = skins->node()->AddComponent<StartLevelMenuButton>();
    kit::BindPress(skins, forward, &StartLevelMenuButton::StartLevelMenuButtonPress, "Skins");

    menu->AddComponent<StartLevelMenuManager>();
    return menu;
}

}  // namespace content::screens
