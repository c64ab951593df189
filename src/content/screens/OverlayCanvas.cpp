#include "content/WidgetKit.h"
#include "content/screens/Screens.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "menus/GameMenuManager.h"
#include "player/TouchHandler.h"

namespace content::screens {

void BuildOverlay(engine::Scene& scene) {
    engine::Node* overlay = scene.CreateNode("OverlayCanvas");
    engine::RectTransform::Ensure(overlay);
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({1080.0f, 1920.0f});
    // Portrait phones differ in height far more than in width: lay out by the width.
    canvas->SetScaleMode(engine::CanvasScaleMode::MatchWidthOrHeight);
    canvas->SetMatchWidthOrHeight(0.0f);
    overlay->AddComponent<engine::EventSystem>();
    auto* menus = overlay->AddComponent<GameMenuManager>();

    // The safe area's rectangle sits at the canvas's bottom-left corner; SetupMenus sizes it.
    engine::Node* safeArea = kit::Box(
        overlay, "SafeArea", {{0.0f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 1920.0f}, {0.0f, 0.0f}});
    // Draw order is child order: banner, menus, then what covers them.
    menus->gameTopBanner = BuildTopBanner(safeArea);
    menus->startLevelContainer = BuildStartMenu(safeArea);
    menus->endLevelMenu = BuildEndLevelMenu(safeArea);
    menus->pauseMenuXform = BuildPauseMenu(safeArea);
    menus->skinsMenuContainer = BuildSkinsMenu(safeArea);
    menus->messageMenuContainer = BuildMessageMenu(safeArea);
    menus->loadingScreen = BuildLoadingScreen(overlay);
    BuildNoticeToast(overlay);
    // Swipes start where the menus are not; the handler finds the menus when it is created.
    overlay->AddComponent<TouchHandler>();
}

}  // namespace content::screens
