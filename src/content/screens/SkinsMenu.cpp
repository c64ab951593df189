#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "menus/SkinsMenuManager.h"

namespace content::screens {

// The hat shop's screen is still to come; the node and its manager are here so the start
// menu's Skins button already has somewhere to go.
engine::Node* BuildSkinsMenu(engine::Node* safeArea) {
    engine::Node* root = kit::Fill(safeArea, "Skins Menu");
    root->AddComponent<SkinsMenuManager>();
    return root;
}

}  // namespace content::screens
