/*
 * Builds the node tree of the menu shown when a level is complete: backdrop, panel with title,
 * earned coins, multiplier bar, two reward buttons, a coin burst and confetti. BuildEndLevelMenu
 * lays out the frame and calls one helper per part, in drawing order from back to front. The tree
 * only sets the stage: behaviour comes from the EndLevelMenu, ExtraCoinsSlider and
 * EndLevelMenuButton components attached to it. Button presses travel as type strings through a
 * forwarder on the button's node.
 */
#include <array>
#include <string>

#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticles.h"
#include "menus/EndLevelMenu.h"
#include "menus/EndLevelMenuButton.h"
#include "menus/ExtraCoinsSlider.h"

namespace content::screens {

namespace {

// Shared by seven zones, so each is 770 / 7 = 110 units wide.
constexpr float kSliderWidth = 770.0f;
constexpr float kSliderHeight = 96.0f;
// Particle units are screen pixels on a 540-wide screen: the renderer's scale times the
// canvas scale, twice over (the node itself sits on the scaled canvas).
constexpr float kUiParticleScale = 4.0f;

// Warm colours rising to the middle zone.
const std::array<glm::vec4, 7> kZoneColors = {{{1.0f, 0.82f, 0.30f, 1.0f},
                                               {1.0f, 0.66f, 0.20f, 1.0f},
                                               {1.0f, 0.50f, 0.16f, 1.0f},
                                               {0.93f, 0.25f, 0.18f, 1.0f},
                                               {1.0f, 0.50f, 0.16f, 1.0f},
                                               {1.0f, 0.66f, 0.20f, 1.0f},
                                               {1.0f, 0.82f, 0.30f, 1.0f}}};

// For decoration only: the image ignores touches, so it cannot block a button beneath it.
engine::Image* Flat(engine::Node* node, glm::vec4 color, int radius) {
    auto* image = node->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::RoundedRect(radius));
    image->SetType(engine::ImageType::Sliced);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The bar is a child of its shadow, so moving or hiding the shadow node takes the whole slider
// with it. The shadow is 20 units larger in each direction and shows as a margin of 10.
void BuildSlider(engine::Node* container) {
    engine::Node* shadow =
        kit::Box(container, "ExtraCoinSliderShadow",
                 {{0.5f, 0.5f}, {0.0f, 60.0f}, {kSliderWidth + 20.0f, kSliderHeight + 20.0f}});
    Flat(shadow, {0.20f, 0.12f, 0.10f, 0.22f}, 30);
    engine::Node* slider = kit::Box(shadow, "MultiplierSlider",
                                    {{0.5f, 0.5f}, {0.0f, 0.0f}, {kSliderWidth, kSliderHeight}});
    engine::Node* fill = kit::Fill(slider, "FillArea");
    // Read only for its multValue defaults, so the labels show the same multipliers as the
    // component added below, which keeps those defaults. Setting other multipliers on that
    // component would make the labels wrong.
    const ExtraCoinsSlider defaults;
    const float zone = kSliderWidth / 7.0f;
    for (int i = 0; i < 7; ++i) {
        // Anchor and pivot are both at the left edge, so zone i starts at 110 * i. Zone 3 spans
        // 330 to 440, which centres it on the bar's middle at 385.
        engine::Node* z =
            kit::Box(fill, "Zone" + std::to_string(i),
                     {{0.0f, 0.5f}, {zone * float(i), 0.0f}, {zone, kSliderHeight}, {0.0f, 0.5f}});
        // Only the ends are rounded; inner zones are plain so the bar reads as one piece.
        auto* image = z->AddComponent<engine::Image>();
        image->SetColor(kZoneColors[static_cast<std::size_t>(i)]);
        image->SetRaycastTarget(false);
        if (i == 0 || i == 6) {
            image->SetSprite(engine::Sprites::RoundedRect(24));
            image->SetType(engine::ImageType::Sliced);
        }
        // BigNumber would give this font size a rim of 44 * 0.06 = 2.64; the call after it sets 3
        // instead.
        kit::BigNumber(z, "Label",
                       "x" + std::to_string(defaults.multValue[static_cast<std::size_t>(i)]), 44.0f,
                       {{0.5f, 0.5f}, {0.0f, 0.0f}, {zone, kSliderHeight}})
            ->SetOutline(kit::colors::kOutline, 3.0f);
    }
    // The pointer rides above the bar, its tip just over the zones.
    engine::Node* pointer =
        kit::Box(slider, "PointerContainer", {{0.5f, 1.0f}, {0.0f, 0.0f}, {10.0f, 10.0f}});
    engine::Image* tip =
        kit::Icon(pointer, "Pointer", engine::SpriteIcon::Arrow, kit::colors::kWhite,
                  {{0.5f, 0.5f}, {0.0f, 14.0f}, {86.0f, 86.0f}});
    // A half turn makes the arrow point the opposite way from its sprite; the rim needs the same
    // turn to match.
    tip->node()->SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    engine::Image* rim =
        kit::Icon(pointer, "PointerRim", engine::SpriteIcon::Arrow, kit::colors::kOutline,
                  {{0.5f, 0.5f}, {0.0f, 12.0f}, {104.0f, 104.0f}});
    rim->node()->SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    // The rim is created after the white arrow and would cover it, so it is moved to the back. It
    // is 18 units larger but sits 2 lower, so it stands out 7 units at the top and 11 at the
    // bottom.
    rim->node()->SetSiblingIndex(0);

    // Added once the zones and the pointer exist, so a lookup made on attaching would find them.
    auto* s = slider->AddComponent<ExtraCoinsSlider>();
    // A swing across the bar in a little under a second, easing at the ends.
    s->moveSmoothTime = 0.28f;
    s->maxMoveSpeed = 1500.0f;
    s->samePointThreshold = 3.0f;
}

// Each button gets a wrapper node of its own, and its texts and coin hang under the button's node,
// added after the face so that they are drawn over it.
void BuildRewardButtons(engine::Node* container) {
    engine::Node* extra =
        kit::Box(container, "ExtraCoins", {{0.5f, 0.5f}, {0.0f, -120.0f}, {660.0f, 180.0f}});
    engine::Button* extraButton =
        kit::MakeButton(extra, "ExtraCoinsButton", kit::ButtonStyle::Primary,
                        {{0.5f, 0.5f}, {0.0f, 0.0f}, {660.0f, 170.0f}});
    engine::Node* extraText = kit::Box(extraButton->node(), "TextContainer",
                                       {{0.5f, 0.5f}, {0.0f, 4.0f}, {600.0f, 150.0f}});
    kit::CoinIcon(extraText, "Icon", {{0.5f, 0.5f}, {-190.0f, 0.0f}, {110.0f, 110.0f}});
    kit::Label(extraText, "Value", "+ 0", 80.0f, kit::colors::kInk,
               {{0.5f, 0.5f}, {50.0f, 0.0f}, {420.0f, 130.0f}});
    auto* extraForward = extraButton->node()->AddComponent<EndLevelMenuButton>();
    // The same string is given to BindPress below, which passes it to the method on each click.
    // Keep the two equal, or the component's field and the press would disagree.
    extraForward->buttonType = "ExtraCoins";
    kit::BindPress(extraButton, extraForward, &EndLevelMenuButton::EndLevelMenuButtonPress,
                   "ExtraCoins");

    engine::Node* plain = kit::Box(container, "NoExtraCoinsContainer",
                                   {{0.5f, 0.5f}, {0.0f, -330.0f}, {520.0f, 130.0f}});
    engine::Button* plainButton =
        kit::MakeButton(plain, "NoExtraCoinsButton", kit::ButtonStyle::Secondary,
                        {{0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 130.0f}});
    engine::Node* plainText = kit::Box(plainButton->node(), "TextContainer",
                                       {{0.5f, 0.5f}, {0.0f, 4.0f}, {480.0f, 110.0f}});
    kit::Label(plainText, "Caption", "No thanks", 50.0f, kit::colors::kInkSoft,
               {{0.5f, 0.5f}, {-80.0f, 0.0f}, {280.0f, 100.0f}});
    // Right-aligned so that the number ends next to the coin however many digits it has: the text
    // box ends at 110 + 55 = 165 and the coin starts at 196 - 30 = 166.
    kit::Label(plainText, "Value", "0", 50.0f, kit::colors::kInk,
               {{0.5f, 0.5f}, {110.0f, 0.0f}, {110.0f, 100.0f}}, engine::TextAnchor::MiddleRight);
    kit::CoinIcon(plainText, "Icon", {{0.5f, 0.5f}, {196.0f, 0.0f}, {60.0f, 60.0f}});
    auto* plainForward = plainButton->node()->AddComponent<EndLevelMenuButton>();
    plainForward->buttonType = "NoExtraCoins";
    kit::BindPress(plainButton, plainForward, &EndLevelMenuButton::EndLevelMenuButtonPress,
                   "NoExtraCoins");
}

// The coins that fly from the pressed button to the counter: one burst, frozen while the
// menu steers them.
void BuildCoinBurst(engine::Node* container) {
    engine::Node* burst =
        kit::Box(container, "CollectCoinsParticles", {{0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f}});
    auto* ps = burst->AddComponent<engine::ParticleSystem>();
    // Adding the component must not release the coins; they wait until the system is started
    // explicitly.
    ps->main.playOnAwake = false;
    ps->main.looping = false;
    ps->main.duration = 0.5f;
    // Far longer than the system's duration of 0.5, so the coins are still alive while they are
    // being steered.
    ps->main.startLifetime = engine::MinMaxCurve(6.0f);
    ps->main.startSpeed = engine::MinMaxCurve(60.0f, 170.0f);
    ps->main.startSize = engine::MinMaxCurve(30.0f, 40.0f);
    // Positions are kept relative to the burst's node, so the coins move along with it if it is
    // moved.
    ps->main.simulationSpace = engine::ParticleSpace::Local;
    // With no steady rate, the burst below is the only source of coins, 16 of them.
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts.push_back({0.0f, engine::MinMaxCurve(16.0f), 1, 0.1f, 1.0f});
    ps->shape.shapeType = engine::ParticleShape::Sphere;
    ps->shape.radius = 20.0f;
    ps->renderer.blend = engine::BlendMode::Alpha;
    ps->renderer.texture = engine::Sprites::Coin().texture;
    burst->AddComponent<engine::UiParticles>()->scale = kUiParticleScale;
}

// The node passed in is the menu's full-size root, not the panel, so the shower starts 40 units
// above the top of the safe area.
void BuildConfetti(engine::Node* menu) {
    engine::Node* confetti =
        kit::Box(menu, "Confetti", {{0.5f, 1.0f}, {0.0f, 40.0f}, {10.0f, 10.0f}});
    auto* ps = confetti->AddComponent<engine::ParticleSystem>();
    // One shower as the menu opens, then the panel reads clear of it.
    ps->main.looping = false;
    // At a rate of 90 this gives about 108 pieces. The last ones appear at 1.2 seconds and live at
    // most 5, so the shower is over after roughly 6.2 seconds.
    ps->main.duration = 1.2f;
    ps->main.startLifetime = engine::MinMaxCurve(3.5f, 5.0f);
    ps->main.startSpeed = engine::MinMaxCurve(90.0f, 200.0f);
    ps->main.startSize = engine::MinMaxCurve(9.0f, 15.0f);
    ps->main.gravityModifier = 3.0f;
    ps->main.simulationSpace = engine::ParticleSpace::Local;
    ps->main.startColor = engine::MinMaxGradient::Gradient({{0.0f, {1.0f, 0.58f, 0.0f, 1.0f}},
                                                            {0.2f, {0.01f, 0.56f, 0.82f, 1.0f}},
                                                            {0.4f, {1.0f, 0.99f, 0.15f, 1.0f}},
                                                            {0.6f, {0.91f, 0.0f, 0.08f, 1.0f}},
                                                            {0.8f, {0.75f, 0.25f, 1.0f, 1.0f}},
                                                            {1.0f, {0.30f, 0.85f, 0.40f, 1.0f}}});
    ps->emission.rateOverTime = engine::MinMaxCurve(90.0f);
    // Falling from a line across the top of the screen.
    ps->shape.shapeType = engine::ParticleShape::Cone;
    ps->shape.angle = 20.0f;
    // The base is 600 across in particle units, a little more than the 540-wide screen they are
    // measured on, so pieces fall over the full width.
    ps->shape.radius = 300.0f;
    ps->shape.rotation = {180.0f, 0.0f, 0.0f};
    ps->renderer.blend = engine::BlendMode::Alpha;
    ps->renderer.texture = engine::Sprites::RoundedRect(4).texture;
    confetti->AddComponent<engine::UiParticles>()->scale = kUiParticleScale;
}

}  // namespace

// The node returned is the full-size root, which holds the backdrop, the panel and the confetti,
// so all three can be shown or hidden together.
engine::Node* BuildEndLevelMenu(engine::Node* safeArea) {
    engine::Node* root = kit::Fill(safeArea, "EndLevel");
    kit::Backdrop(root, "Background");
    engine::Image* panel =
        kit::Panel(root, "EndLevelMenu", {{0.5f, 0.5f}, {0.0f, -40.0f}, {900.0f, 1040.0f}});
    engine::Node* menu = panel->node();
    // A ribbon for the title, in the game's yellow.
    engine::Node* ribbon =
        kit::Box(menu, "Ribbon", {{0.5f, 1.0f}, {0.0f, 40.0f}, {800.0f, 150.0f}});
    Flat(ribbon, kit::colors::kPrimary, 48);
    kit::Label(ribbon, "Title", "Level complete!", kit::sizes::kTitleFont, kit::colors::kInk,
               {{0.5f, 0.5f}, {0.0f, 4.0f}, {760.0f, 130.0f}});

    // Fills the panel, so offsets in it count from the panel's centre. From the top, the coins
    // take 400 to 200, the hint 200 to 140, the bar with its shadow 118 to 2, and the buttons -30
    // to -210 and -265 to -395. A part that grows must keep clear of these neighbours.
    engine::Node* container = kit::Fill(menu, "BottomContainer");
    engine::Node* earned =
        kit::Box(container, "TextContainer", {{0.5f, 0.5f}, {0.0f, 300.0f}, {700.0f, 200.0f}});
    kit::CoinIcon(earned, "Icon", {{0.5f, 0.5f}, {-200.0f, 0.0f}, {150.0f, 150.0f}});
    kit::BigNumber(earned, "Value", "+0", 150.0f, {{0.5f, 0.5f}, {70.0f, 0.0f}, {440.0f, 190.0f}});
    kit::Label(container, "Hint", "Stop the arrow for more coins!", 40.0f, kit::colors::kInkSoft,
               {{0.5f, 0.5f}, {0.0f, 170.0f}, {800.0f, 60.0f}});
    BuildSlider(container);
    BuildRewardButtons(container);
    // Comes after the buttons so that the flying coins are drawn over them.
    BuildCoinBurst(container);

    // Created after the panel, so the confetti falls in front of it.
    BuildConfetti(root);
    // The component sits on the root "EndLevel", not on the panel node named "EndLevelMenu". It is
    // added last, when the whole tree below it exists.
    root->AddComponent<EndLevelMenu>();
    return root;
}

}  // namespace content::screens
