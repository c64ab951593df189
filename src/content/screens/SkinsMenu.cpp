#include "content/screens/Screens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "common/PlayerHats.h"
#include "content/HatIcons.h"
#include "content/WidgetKit.h"
#include "engine/core/Node.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/PaintAhead.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiParticles.h"
#include "menus/SkinsMenuButton.h"
#include "menus/SkinsMenuManager.h"

namespace content::screens {
namespace {

using glm::vec2;
using glm::vec4;

constexpr vec2 kCardSize{300.0f, 340.0f};
constexpr float kCardGap = 34.0f;
constexpr float kIconSize = 230.0f;
constexpr vec4 kHighlight{1.0f, 0.70f, 0.10f, 1.0f};
constexpr vec4 kPricePill{0.20f, 0.17f, 0.26f, 0.88f};
constexpr float kWobbleSeconds = 0.5f;

// A rounded frame with a clear middle, for the worn hat's card: sliced, so it fits any card.
// Painted when first drawn or read, as the kit's sprites are: a headless run paints none.
engine::Sprite Frame(int radius, int thickness) {
    static engine::Sprite cached;
    if (cached) return cached;
    const int n = 2 * radius + 8;
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "ui_hatFrame";
    texture->width = n;
    texture->height = n;
    texture->painter = [radius, thickness](engine::Texture& t) {
        const int n = t.width;
        t.Resize(n, n);
        const float half = float(n) * 0.5f;
        auto roundBox = [&](vec2 p, float inset) {
            const vec2 b(half - 1.0f - inset);
            const float r = float(radius) - inset;
            const vec2 q = glm::abs(p) - b + vec2(r);
            return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
        };
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const vec2 p = vec2(float(x) + 0.5f, float(y) + 0.5f) - vec2(half);
                const float outer = std::clamp(0.5f - roundBox(p, 0.0f), 0.0f, 1.0f);
                const float inner = std::clamp(0.5f - roundBox(p, float(thickness)), 0.0f, 1.0f);
                std::uint8_t* px = t.At(x, y);
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<std::uint8_t>(std::lround((outer - inner) * 255.0f));
            }
    };
    // Pure shading of its own pixels: safe to paint in any quiet frame before it shows.
    engine::PaintAhead::Add(texture);
    cached.texture = std::move(texture);
    cached.border = vec4(float(radius + 2));
    return cached;
}

// "Idle" on a card is the refusal wobble: a few quick turns about the card's centre that die
// away and leave it upright.
engine::AnimatorControllerRef RefusalWobble() {
    static const engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState({"Idle",
                     [](engine::Node& n, float t) {
                         const float fade = std::max(0.0f, 1.0f - t / kWobbleSeconds);
                         const float angle =
                             9.0f * fade * std::sin(t * 2.0f * std::numbers::pi_v<float> * 5.0f);
                         n.SetLocalEulerAngles({0.0f, 0.0f, angle});
                     },
                     false, kWobbleSeconds, "", ""});
        return c;
    }();
    return controller;
}

// Gold stars bursting out of the card when its hat is bought.
void AddStars(engine::Node* card) {
    engine::Node* stars = kit::Box(card, "StarPS", {{0.5f, 0.5f}, {0.0f, 30.0f}, {10.0f, 10.0f}});
    auto* ps = stars->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = {0.6f, 1.0f};
    ps->main.startSpeed = {320.0f, 720.0f};
    ps->main.startSize = {40.0f, 72.0f};
    ps->main.startColor = {vec4(1.0f, 0.72f, 0.08f, 1.0f), vec4(1.0f, 0.86f, 0.28f, 1.0f)};
    ps->main.gravityModifier = 80.0f;  // in particle units: they arc and fall
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {{0.0f, 30.0f, 1, 0.1f, 1.0f}};
    ps->shape.shapeType = engine::ParticleShape::Sphere;
    ps->shape.radius = 30.0f;
    ps->sizeOverLifetime.enabled = true;
    ps->colorOverLifetime.enabled = true;
    ps->renderer.blend = engine::BlendMode::Alpha;
    ps->renderer.texture = engine::Sprites::Icon(engine::SpriteIcon::Star).texture;
    // Magnified so the stars read over the whole card.
    stars->AddComponent<engine::UiParticles>()->scale = 2.0f;
}

// A card: the clear touch area with the button and its forwarder, "ButtonImage" (the white
// card that flashes red on a refusal) holding the highlight frame, the icon, the price pill
// and the stars.
void BuildHatCard(engine::Node* grid, PlayerHats hat, vec2 at) {
    const std::string name = PlayerHatsName(hat);
    engine::Node* n = kit::Box(grid, name, {{0.5f, 0.5f}, at, kCardSize});
    auto* hit = n->AddComponent<engine::Image>();
    hit->SetColor(vec4(1.0f, 1.0f, 1.0f, 0.0f));

    engine::Node* card = kit::Fill(n, "ButtonImage");
    auto* face = card->AddComponent<engine::Image>();
    face->SetSprite(engine::Sprites::RoundedPanel(44, 16, 8));
    face->SetType(engine::ImageType::Sliced);
    face->SetColor(kit::colors::kWhite);
    face->SetRaycastTarget(false);

    engine::Node* highlight = kit::Fill(card, "Highlight");
    auto* frame = highlight->AddComponent<engine::Image>();
    frame->SetSprite(Frame(44, 12));
    frame->SetType(engine::ImageType::Sliced);
    frame->SetColor(kHighlight);
    frame->SetRaycastTarget(false);

    engine::Node* icon = kit::Box(card, "Icon", {{0.5f, 0.5f}, {0.0f, 35.0f}, vec2(kIconSize)});
    auto* picture = icon->AddComponent<engine::Image>();
    picture->SetPreserveAspect(true);
    picture->SetRaycastTarget(false);

    engine::Node* cost =
        kit::Box(card, "Cost", {{0.5f, 0.0f}, {0.0f, 22.0f}, {210.0f, 72.0f}, {0.5f, 0.0f}});
    auto* pill = cost->AddComponent<engine::Image>();
    pill->SetSprite(engine::Sprites::RoundedRect(36));
    pill->SetType(engine::ImageType::Sliced);
    pill->SetColor(kPricePill);
    pill->SetRaycastTarget(false);
    kit::CoinIcon(cost, "Icon_Coin", {{0.0f, 0.5f}, {6.0f, 0.0f}, {64.0f, 64.0f}, {0.0f, 0.5f}});
    kit::BigNumber(cost, "Cost", "0", 50.0f,
                   {{0.0f, 0.5f}, {78.0f, 2.0f}, {124.0f, 64.0f}, {0.0f, 0.5f}});

    AddStars(card);

    n->AddComponent<engine::Animator>()->SetController(RefusalWobble());
    auto* button = n->AddComponent<engine::Button>();
    button->SetTargetGraphic(face);
    button->pressedColor = vec4(0.85f, 0.85f, 0.85f, 1.0f);
    button->pressedScale = kit::sizes::kPressedScale;
    auto* forward = n->AddComponent<SkinsMenuButton>();
    forward->topHat = HatIcon(PlayerHats::top);
    forward->coonSkinHat = HatIcon(PlayerHats::coonskin);
    forward->headphonesRedBlack = HatIcon(PlayerHats::headphonesRedBlack);
    forward->bagHead = HatIcon(PlayerHats::headbag);
    forward->crown01 = HatIcon(PlayerHats::crown01);
    forward->voodooMask = HatIcon(PlayerHats::voodooMask);
    forward->weldersMask = HatIcon(PlayerHats::weldersMask);
    kit::BindPress(button, forward, &SkinsMenuButton::SkinsMenuButtonPress, "Skin");
}

}  // namespace

engine::Node* BuildSkinsMenu(engine::Node* safeArea) {
    engine::Node* root = kit::Fill(safeArea, "Skins Menu");
    kit::Backdrop(root, "Background");

    // The lower part of the screen, so the courier in the showroom stands clear above it.
    const vec2 gridSize{3.0f * kCardSize.x + 2.0f * kCardGap, 2.0f * kCardSize.y + kCardGap};
    engine::Node* panel =
        kit::Panel(
            root, "SkinsMenu",
            {{0.5f, 0.0f}, {0.0f, 90.0f}, {gridSize.x + 80.0f, gridSize.y + 200.0f}, {0.5f, 0.0f}})
            ->node();
    kit::Label(panel, "Title", "Hats", kit::sizes::kTitleFont, kit::colors::kInk,
               {{0.5f, 1.0f}, {0.0f, -34.0f}, {600.0f, 100.0f}, {0.5f, 1.0f}});

    engine::Node* grid =
        kit::Box(panel, "HatsGrid", {{0.5f, 0.0f}, {0.0f, 40.0f}, gridSize, {0.5f, 0.0f}});
    auto* manager = root->AddComponent<SkinsMenuManager>();
    manager->hatsGrid = grid;
    // Rows from the top, left to right; the cards take their hats from the grid order.
    for (std::size_t i = 0; i < manager->playerHatsItems.size(); ++i) {
        const float col = float(i % 3) - 1.0f;
        const float row = i < 3 ? 0.5f : -0.5f;
        BuildHatCard(grid, manager->playerHatsItems[i],
                     {col * (kCardSize.x + kCardGap), row * (kCardSize.y + kCardGap)});
    }

    engine::Button* close = kit::MakeButton(panel, "Close", kit::ButtonStyle::Round,
                                            {{1.0f, 1.0f},
                                             {-28.0f, -24.0f},
                                             {kit::sizes::kRoundButton, kit::sizes::kRoundButton},
                                             {1.0f, 1.0f}});
    kit::Icon(close->node(), "Icon", engine::SpriteIcon::Close, kit::colors::kInk,
              {{0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}});
    auto* forward = close->node()->AddComponent<SkinsMenuButton>();
    kit::BindPress(close, forward, &SkinsMenuButton::SkinsMenuButtonPress, "Close");
    return root;
}

}  // namespace content::screens
