#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// The overlay's screens, one maker per screen. Each builds its node tree (the names the menus
/// look for, the layout, the widgets) under the parent it is given and returns the node that
/// carries the screen's manager; the overlay wires them to GameMenuManager.
namespace content::screens {

/// "OverlayCanvas" with everything on it, wired.
void BuildOverlay(engine::Scene& scene);

engine::Node* BuildTopBanner(engine::Node* safeArea);
engine::Node* BuildStartMenu(engine::Node* safeArea);
engine::Node* BuildEndLevelMenu(engine::Node* safeArea);
engine::Node* BuildPauseMenu(engine::Node* safeArea);
/// The hat shop over the showroom: "Background" (a light tint) and "SkinsMenu" (a panel with the
/// title, the close button "Close" and "HatsGrid", six cards named after their hats). The scene
/// gives its manager the courier models.
engine::Node* BuildSkinsMenu(engine::Node* safeArea);
engine::Node* BuildMessageMenu(engine::Node* safeArea);
/// Over the whole screen, notches included.
engine::Node* BuildLoadingScreen(engine::Node* overlay);
engine::Node* BuildNoticeToast(engine::Node* overlay);

}  // namespace content::screens
