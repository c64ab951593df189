/*
 * Builds the two nodes that lie over the menus: the full-screen loading cover and the notice
 * toast. Each function makes its subtree under the overlay, adds the manager component once the
 * children exist and returns the subtree's root. BuildOverlay makes the toast last, so it draws
 * above the loading cover.
 */
#include "content/WidgetKit.h"
#include "content/screens/LoadingPicture.h"
#include "content/screens/Screens.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGroup.h"
#include "menus/LoadingScreenManager.h"
#include "menus/NoticeToast.h"

namespace content::screens {

engine::Node* BuildLoadingScreen(engine::Node* overlay) {
    engine::Node* root = kit::Fill(overlay, "LoadingScreen");
    engine::Node* images = kit::Fill(root, "Images");
    // Picture and title share this group while the caption has its own, so the two can take
    // different alphas.
    images->AddComponent<engine::UIGroup>();
    // The picture catches every touch: nothing behind it can be pressed or swiped.
    auto* picture = images->AddComponent<engine::Image>();
    engine::Sprite sprite;
    sprite.texture = LoadingPicture();
    picture->SetSprite(sprite);
    kit::BigNumber(images, "Title", "Parcelhop", 170.0f,
                   {{0.5f, 0.8f}, {0.0f, 0.0f}, {1000.0f, 240.0f}})
        ->SetOutline(kit::colors::kOutline, 12.0f);
    engine::Node* loading = kit::Fill(root, "Loading");
    // The caption lies over the picture, so its group lets touches through to it.
    loading->AddComponent<engine::UIGroup>()->SetBlocksRaycasts(false);
    kit::BigNumber(loading, "Caption", "Loading...", 64.0f,
                   {{0.5f, 0.0f}, {0.0f, 150.0f}, {800.0f, 100.0f}});
    root->AddComponent<LoadingScreenManager>();
    return root;
}

engine::Node* BuildNoticeToast(engine::Node* overlay) {
    engine::Node* toast = kit::Box(overlay, "NoticeToast",
                                   {{0.5f, 1.0f}, {0.0f, -250.0f}, {920.0f, 120.0f}, {0.5f, 1.0f}});
    auto* group = toast->AddComponent<engine::UIGroup>();
    // Zero alpha hides the toast while its node stays active.
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(false);
    auto* strip = toast->AddComponent<engine::Image>();
    strip->SetSprite(engine::Sprites::RoundedRect(40));
    strip->SetType(engine::ImageType::Sliced);
    strip->SetColor({0.12f, 0.10f, 0.18f, 0.88f});
    strip->SetRaycastTarget(false);
    engine::Text* text = kit::Label(toast, "Text", "", 44.0f, kit::colors::kWhite,
                                    {{0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 110.0f}});
    // The text box is 40 narrower than the strip, leaving 20 at each side.
    text->SetWrap(true);
    toast->AddComponent<NoticeToast>();
    return toast;
}

}  // namespace content::screens
