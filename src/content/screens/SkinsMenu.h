#pragma once

namespace engine {
class Node;
}  // namespace engine

namespace content::screens {

/// The hat shop over the showroom: "Background" (a light tint) and "SkinsMenu" (a panel with
/// the title, the close button "Close" and "HatsGrid", six cards named after their hats), with
/// SkinsMenuManager on the returned node. The scene gives the manager its courier models.
engine::Node* BuildSkinsMenu(engine::Node* parent);

}  // namespace content::screens
