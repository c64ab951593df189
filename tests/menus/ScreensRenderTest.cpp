// The overlay as a player sees it, rendered at a small and a large phone size and read back
// from the pixels.
#ifdef PARCELHOP_HAVE_SDL

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/UiDrawList.h"
#include "menus/GameMenuManager.h"
#include "save/GameValues.h"
#include "support/GameScene.h"
#include "support/OffscreenGl.h"
#include "support/OffscreenWindowTest.h"

namespace {

struct Rgb {
    int r, g, b;
};

class ScreensRender
    : public testing_support::OffscreenWindowTest<::testing::TestWithParam<glm::ivec2>> {
  protected:
    ScreensRender() : OffscreenWindowTest("parcelhop-screens-") {}

    bool Open() {
        engine::SdlBackendConfig config;
        config.width = GetParam().x;
        config.height = GetParam().y;
        config.resizable = false;
        return OffscreenWindowTest::Open(config);
    }
    // Runs the game to `seconds` and renders that frame only.
    void Shoot(testing_support::GameScene& g, double seconds, const std::string& name) {
        g.RunUntil(seconds - testing_support::GameScene::kDt);
        backend_.SetUiProvider(
            [&g](engine::UiDrawList& list) { engine::BuildUiDrawList(g.scene, list); });
        backend_.RequestScreenshot("");
        {
            PLATFORM_ALLOCATIONS;
            EXPECT_TRUE(backend_.PollInput());
            g.scene.RunFrame(testing_support::GameScene::kDt, [&] { backend_.Present(g.scene); });
        }
        if (const char* keep = std::getenv("PARCELHOP_KEEP_SCREENSHOT")) {
            const std::string size =
                std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
            engine::SdlBackend::SavePng(std::string(keep) + "/" + name + "-" + size + ".png",
                                        backend_.lastScreenshotWidth(),
                                        backend_.lastScreenshotHeight(), backend_.lastScreenshot());
        }
    }
    // The pixel at a point given as fractions of the screen, from the top left.
    Rgb At(float fx, float fy) const {
        const int w = backend_.lastScreenshotWidth(), h = backend_.lastScreenshotHeight();
        const int x = std::clamp(int(fx * float(w)), 0, w - 1);
        const int y = std::clamp(int(fy * float(h)), 0, h - 1);
        const std::uint8_t* p = backend_.lastScreenshot().data() + (std::size_t(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of one row band are near white and how many near the title's dark rim.
    std::pair<int, int> WhiteAndDark(float fy0, float fy1) const {
        int white = 0, dark = 0;
        for (float fy = fy0; fy < fy1; fy += 0.005f)
            for (float fx = 0.05f; fx < 0.95f; fx += 0.005f) {
                const Rgb c = At(fx, fy);
                white += c.r > 235 && c.g > 235 && c.b > 235;
                dark += c.r < 70 && c.g < 70 && c.b < 90;
            }
        return {white, dark};
    }
};

TEST_P(ScreensRender, TheGameOpensOnTheLoadingPictureAndThePausePanelSitsMidScreen) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    testing_support::TempDir dir;
    testing_support::GameScene g(dir.path());
    FirebaseRemoteConfigManager::instance->remoteConfigFetched = true;
    g.Frames(1);
    GameValues::instance->playerCoins = 12345;  // five digits in the pill once the level loads

    // Half a second in: the sky of the picture at the top, the outlined title below it.
    Shoot(g, 0.5, "loading");
    const Rgb sky = At(0.5f, 0.03f);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r + 40);
    const auto [white, dark] = WhiteAndDark(0.15f, 0.25f);
    EXPECT_GT(white, 200);
    EXPECT_GT(dark, 100);

    // Board in view, the pause panel over it: its cream in the middle, the board darkened.
    auto* menus = g.On<GameMenuManager>("OverlayCanvas");
    g.RunUntil(3.5);
    menus->GameButtonPress("PauseMenu");
    Shoot(g, 4.0, "pause");
    const Rgb panel = At(0.5f, 0.28f);
    EXPECT_GT(panel.r, 240);
    EXPECT_GT(panel.g, 235);
    EXPECT_GT(panel.b, 220);
    const Rgb edge = At(0.03f, 0.9f);
    EXPECT_LT(edge.r + edge.g + edge.b, 200);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ScreensRender,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace

#endif  // PARCELHOP_HAVE_SDL
