/*
 * Builds the message for a player who has finished the levels: a backdrop and a panel with a
 * title, five stars, a text and one button. A press on that button reaches MessageMenuButton with
 * the word "Rate". The backdrop and the panel start hidden, but the root that carries the manager
 * stays active.
 */
#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "menus/MessageMenuButton.h"
#include "menus/MessageMenuManager.h"

namespace content::screens {

engine::Node* BuildMessageMenu(engine::Node* safeArea) {
    engine::Node* root = kit::Fill(safeArea, "Message Menu");
    kit::Backdrop(root, "Background");
    engine::Node* panel =
        kit::Panel(root, "MessageMenu", {{0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 980.0f}})->node();
    engine::Text* title = kit::Label(
        panel, "Title", "You delivered every package!", kit::sizes::kTitleFont, kit::colors::kInk,
        {{0.5f, 1.0f}, {0.0f, -60.0f}, {760.0f, 220.0f}, {0.5f, 1.0f}});
    title->SetWrap(true);
    for (int i = 0; i < 5; ++i) {
        // Offsets run from -240 for i = 0 through 0 for i = 2 to 240 for i = 4, so the row is
        // centred, with gaps of 20 between stars.
        kit::Icon(panel, "Star" + std::to_string(i), engine::SpriteIcon::Star,
                  kit::colors::kPrimary,
                  {{0.5f, 0.5f}, {(float(i) - 2.0f) * 120.0f, 90.0f}, {100.0f, 100.0f}});
    }
    engine::Text* body = kit::Label(
        panel, "Body", "Thanks for playing! If you enjoyed Parcelhop, a rating helps us a lot.",
        kit::sizes::kBodyFont, kit::colors::kInkSoft,
        {{0.5f, 0.5f}, {0.0f, -80.0f}, {740.0f, 200.0f}});
    body->SetWrap(true);
    engine::Button* rate = kit::CaptionButton(
        panel, "Rate", "Rate Parcelhop", kit::ButtonStyle::Primary,
        {{0.5f, 0.0f}, {0.0f, 70.0f}, {640.0f, kit::sizes::kButtonHeight}, {0.5f, 0.0f}});
    auto* forward = rate->node()->AddComponent<MessageMenuButton>();
    kit::BindPress(rate, forward, &MessageMenuButton::MessageMenuPress, "Rate");
    // Shown only when the game has run out of levels.
    root->FindChild("Background")->SetActive(false);
    // Hidden apart from the backdrop, so showing the message means activating both nodes.
    panel->SetActive(false);
    root->AddComponent<MessageMenuManager>();
    return root;
}

}  // namespace content::screens
