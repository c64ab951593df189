/*
 * Builds the pause menu: a backdrop and a panel with a close button, two toggle rows, a restart
 * button and a rating button. Each of the five buttons passes through Forward, which ties its
 * press to one shared handler method and a word naming the action. The manager joins the root
 * last, when the whole tree is in place.
 */
#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "menus/PauseMenuButton.h"
#include "menus/PauseMenuManager.h"

namespace content::screens {

namespace {

// Gives the button its own PauseMenuButton on the same node; the handler tells the buttons apart
// by type alone, so the word must match what it expects.
void Forward(engine::Button* button, const char* type) {
    auto* forward = button->node()->AddComponent<PauseMenuButton>();
    kit::BindPress(button, forward, &PauseMenuButton::PauseMenuButtonPress, type);
}

}  // namespace

engine::Node* BuildPauseMenu(engine::Node* safeArea) {
    engine::Node* root = kit::Fill(safeArea, "Pause Menu");
    kit::Backdrop(root, "Background");
    engine::Node* panel =
        kit::Panel(root, "PauseMenu", {{0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1010.0f}})->node();
    kit::Label(panel, "Title", "Paused", kit::sizes::kTitleFont + 8.0f, kit::colors::kInk,
               {{0.5f, 1.0f}, {0.0f, -40.0f}, {600.0f, 120.0f}, {0.5f, 1.0f}});
    // Anchor and pivot are both the top right corner, so the offset of 36 pushes the button out
    // past the panel's edges.
    engine::Button* close =
        kit::MakeButton(panel, "PauseMenuClose", kit::ButtonStyle::Round,
                        {{1.0f, 1.0f}, {36.0f, 36.0f}, {120.0f, 120.0f}, {1.0f, 1.0f}});
    kit::Icon(close->node(), "Icon", engine::SpriteIcon::Close, kit::colors::kInk,
              {{0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f}});
    Forward(close, "PauseMenuClose");

    engine::Node* contents = kit::Fill(panel, "Contents");
    // Two rows of 150, one held to the top and one to the bottom of a 340 box, leave a gap of 40.
    engine::Node* toggles =
        kit::Box(contents, "ToggleButtons", {{0.5f, 0.5f}, {0.0f, 150.0f}, {740.0f, 340.0f}});
    Forward(kit::ToggleRow(toggles, "Music", "Music", engine::SpriteIcon::MusicNote,
                           {{0.5f, 1.0f}, {0.0f, 0.0f}, {740.0f, 150.0f}, {0.5f, 1.0f}}),
            "Music");
    Forward(kit::ToggleRow(toggles, "Vibration", "Vibration", engine::SpriteIcon::Vibration,
                           {{0.5f, 0.0f}, {0.0f, 0.0f}, {740.0f, 150.0f}, {0.5f, 0.0f}}),
            "Vibration");
    Forward(
        kit::CaptionButton(contents, "Restart", "Restart", kit::ButtonStyle::Primary,
                           {{0.5f, 0.5f}, {0.0f, -150.0f}, {620.0f, kit::sizes::kButtonHeight}}),
        "Restart");
    engine::Button* rate =
        kit::CaptionButton(contents, "Rate", "Rate us", kit::ButtonStyle::Secondary,
                           {{0.5f, 0.5f}, {0.0f, -340.0f}, {620.0f, 140.0f}});
    kit::Icon(rate->node(), "Star", engine::SpriteIcon::Star, kit::colors::kPrimary,
              {{0.0f, 0.5f}, {70.0f, 4.0f}, {70.0f, 70.0f}});
    Forward(rate, "Rate");

    root->AddComponent<PauseMenuManager>();
    return root;
}

}  // namespace content::screens
