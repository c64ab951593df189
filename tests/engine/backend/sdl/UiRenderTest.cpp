#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"
#include "support/OffscreenGl.h"
#include "support/OffscreenWindowTest.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};
int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The overlay drawn for real: a canvas with a label, an image and a UI particle burst, through
// the UI module's draw list and the GL renderer, read back from the offscreen driver.
class UiRenderTest : public testing_support::OffscreenWindowTest<> {
  protected:
    UiRenderTest() : OffscreenWindowTest("parcelhop-ui-") {}

    Node* Rect(const char* name, glm::vec2 centre, glm::vec2 size) {
        Node* n = scene_.CreateNode(name, canvasNode_);
        n->AddComponent<RectTransform>()->Set(glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), centre,
                                              size);
        return n;
    }
    Rgb Pixel(glm::vec2 screen) const {
        const int w = backend_.lastScreenshotWidth(), h = backend_.lastScreenshotHeight();
        const int x = std::clamp(int(screen.x), 0, w - 1);
        const int y = std::clamp(h - 1 - int(screen.y), 0, h - 1);
        const auto* p = backend_.lastScreenshot().data() +
                        (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    }

    Scene scene_;
    Node* canvasNode_ = nullptr;
};

}  // namespace

TEST_F(UiRenderTest, LabelImageAndUiParticlesAreDrawnWhereTheyStand) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    // No camera: everything that is not UI is the clear colour.
    canvasNode_ = scene_.CreateNode("OverlayCanvas");
    RectTransform::Ensure(canvasNode_);
    canvasNode_->AddComponent<Canvas>();  // 540x960 window: scale factor 0.5

    // Canvas units are twice the pixels: a 200-unit image is 100 px wide.
    auto* image = Rect("Image", {540, 1400}, {200, 200})->AddComponent<Image>();
    image->SetColor(glm::vec4(1.0f, 0.58f, 0.0f, 1.0f));

    auto* label = Rect("Label", {540, 900}, {900, 200})->AddComponent<Text>();
    label->SetText("LEVEL 12");
    label->SetFontSize(150);
    label->SetColor(glm::vec4(0.1f, 0.1f, 0.2f, 1.0f));
    label->SetAlignment(TextAnchor::MiddleCenter);

    Node* burstNode = Rect("Burst", {540, 400}, {10, 10});
    auto* burst = burstNode->AddComponent<ParticleSystem>();
    burst->main.startColor = MinMaxGradient{glm::vec4(0.0f, 0.9f, 0.2f, 1.0f)};
    burst->main.startSize = MinMaxCurve{40.0f};
    burst->main.startSpeed = MinMaxCurve{0.0f};
    burst->main.startLifetime = MinMaxCurve{5.0f};
    burst->renderer.blend = BlendMode::Alpha;
    auto white = std::make_shared<Texture>();  // a solid square, so its edges can be measured
    white->Resize(4, 4);
    std::fill(white->pixels.begin(), white->pixels.end(), std::uint8_t{255});
    burst->renderer.texture = white;
    auto* uiParticles = burstNode->AddComponent<UiParticles>();
    uiParticles->scale = 2.0f;
    burst->Emit(1);

    backend_.SetUiProvider([&](UiDrawList& list) { BuildUiDrawList(scene_, list); });
    backend_.RequestScreenshot("");
    {
        PLATFORM_ALLOCATIONS;
        ASSERT_TRUE(backend_.PollInput());
        scene_.RunFrame(1.0f / 60.0f, [&] { backend_.Present(scene_); });
    }
    ASSERT_EQ(backend_.screenshotsTaken(), 1);
    EXPECT_FALSE(burst->renderer.enabled) << "the 3D pass must leave UI particles alone";

    const Rgb orange{255, 148, 0};
    EXPECT_LT(Distance(Pixel({270, 700}), orange), 12);   // image centre (1400 units = 700 px)
    EXPECT_GT(Distance(Pixel({270, 760}), orange), 100);  // just above its 100 px square

    // Nothing is drawn at the left edge, so it shows the sky at each height.
    auto sky = [&](float y) { return Pixel({5.0f, y}); };
    // The label: dark glyph pixels and background pixels both inside its box, none beyond.
    int glyph = 0, plain = 0;
    for (int y = 420; y < 480; y += 2) {
        for (int x = 60; x < 480; x += 2) {
            (Distance(Pixel({float(x), float(y)}), Rgb{26, 26, 51}) < 60 ? glyph : plain)++;
        }
    }
    EXPECT_GT(glyph, 100);
    EXPECT_GT(plain, glyph);
    EXPECT_LT(Distance(Pixel({270, 560}), sky(560)), 10);  // between the label and the image

    // The burst: one 40-unit particle × (0.5 canvas × 2 scale) = 40 local units = 20 px square.
    EXPECT_LT(Distance(Pixel({270, 200}), Rgb{0, 230, 51}), 40);
    EXPECT_LT(Distance(Pixel({278, 200}), Rgb{0, 230, 51}), 40);  // 8 px out: still inside
    EXPECT_LT(Distance(Pixel({286, 200}), sky(200)), 10);         // 16 px out: beyond it
    EXPECT_LT(Distance(Pixel({270, 240}), sky(240)), 10);
}

// A picture over the whole window faded out, as the loading picture does: wherever it is drawn
// from fitted tile colours instead of its texels, no pixel lands more than a level or so from
// the exact blend, and the tiles sit where the picture's own pixels are.
TEST_F(UiRenderTest, FadingPictureLandsOnTheExactBlendWhereverItIsDrawnPlain) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    const int w = 540, h = 960;
    auto picture = std::make_shared<Texture>();
    picture->Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = picture->At(x, y);
            if (x < 300) {  // a smooth ramp, lighter upwards and to the right
                p[0] = std::uint8_t(40 + y / 6);
                p[1] = std::uint8_t(200 - x / 3);
                p[2] = std::uint8_t(90);
            } else {  // a hard-edged checker that no fit follows
                const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                p[0] = p[1] = p[2] = dark ? std::uint8_t(20) : std::uint8_t(235);
            }
            p[3] = 255;
        }
    }
    float alpha = 0.0f;
    backend_.SetUiProvider([&](UiDrawList& list) {
        if (alpha <= 0.0f) return;
        UiQuad q;
        q.corners[0] = {0.0f, 0.0f};
        q.corners[1] = {float(w), 0.0f};
        q.corners[2] = {float(w), float(h)};
        q.corners[3] = {0.0f, float(h)};
        q.color = {1.0f, 1.0f, 1.0f, alpha};
        q.texture = picture;
        list.quads.push_back(q);
    });
    auto frame = [&] {
        PLATFORM_ALLOCATIONS;
        backend_.RequestScreenshot("");
        ASSERT_TRUE(backend_.PollInput());
        scene_.RunFrame(1.0f / 60.0f, [&] { backend_.Present(scene_); });
        ASSERT_EQ(backend_.lastScreenshotWidth(), w);
        ASSERT_EQ(backend_.lastScreenshotHeight(), h);
    };
    frame();
    const std::vector<std::uint8_t> under = backend_.lastScreenshot();
    for (const float a : {0.05f, 0.2f, 0.6f, 1.0f}) {
        alpha = a;
        frame();
        const std::vector<std::uint8_t>& shot = backend_.lastScreenshot();
        int worst = 0;
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(row) * w + std::size_t(x)) * 4;
                const std::uint8_t* texel = picture->At(x, h - 1 - row);  // shots start at the top
                for (int k = 0; k < 3; ++k) {
                    const float exact = a * float(texel[k]) + (1.0f - a) * float(under[i + k]);
                    worst = std::max(worst, int(std::abs(float(shot[i + k]) - exact) + 0.5f));
                }
            }
        }
        EXPECT_LE(worst, 2) << "alpha " << a;
    }
    // Faded far, the ramp's tiles go plain beside the checker's textured ones: two draws.
    alpha = 0.05f;
    frame();
    EXPECT_EQ(backend_.stats().uiDrawCalls, 2);
}

// Glyphs rasterised after the atlas went up are sent as parts of it: the picture must be the
// one a whole upload of the atlas gives.
TEST_F(UiRenderTest, GlyphsAddedToAnUploadedAtlasDrawAsAfterAWholeUpload) {
    if (!Open()) GTEST_SKIP() << "no GL context with the offscreen driver: " << skipReason_;
    canvasNode_ = scene_.CreateNode("OverlayCanvas");
    RectTransform::Ensure(canvasNode_);
    canvasNode_->AddComponent<Canvas>();
    auto* label = Rect("Label", {540, 900}, {1000, 600})->AddComponent<Text>();
    label->SetFontSize(120);
    label->SetColor(glm::vec4(0.1f, 0.1f, 0.2f, 1.0f));
    label->SetAlignment(TextAnchor::MiddleCenter);
    backend_.SetUiProvider([&](UiDrawList& list) { BuildUiDrawList(scene_, list); });
    auto frame = [&] {
        PLATFORM_ALLOCATIONS;
        backend_.RequestScreenshot("");
        ASSERT_TRUE(backend_.PollInput());
        scene_.RunFrame(1.0f / 60.0f, [&] { backend_.Present(scene_); });
    };
    label->SetText("AB");
    frame();
    // New glyphs at three sizes land on new shelves and beside the old ones.
    label->SetText("AB wxyz\n~&%#@");
    frame();
    label->SetFontSize(97);
    frame();
    const std::vector<std::uint8_t> parts = backend_.lastScreenshot();
    const std::shared_ptr<Font> font = label->font();
    ASSERT_TRUE(font && font->atlas());
    ASSERT_FALSE(font->atlas()->changes.empty()) << "the glyphs were not marked as parts";
    ++font->atlas()->version;  // unmarked: the whole atlas goes again
    frame();
    EXPECT_TRUE(parts == backend_.lastScreenshot());
}
