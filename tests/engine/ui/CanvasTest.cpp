#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/Slider.h"
#include "support/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace

TEST(Canvas, ScaleFactorFollowsTheScreenAndTheScaleMode) {
    struct Case {
        int w, h;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
    const Case cases[] = {
        {1080, 1920, CanvasScaleMode::MatchWidthOrHeight, 0.0f, 1.0f},
        {540, 960, CanvasScaleMode::MatchWidthOrHeight, 0.0f, 0.5f},
        {540, 960, CanvasScaleMode::MatchWidthOrHeight, 1.0f, 0.5f},
        {1440, 1920, CanvasScaleMode::MatchWidthOrHeight, 0.0f, 4.0f / 3.0f},
        {1440, 1920, CanvasScaleMode::MatchWidthOrHeight, 1.0f, 1.0f},
        // Half way in log space: the geometric mean of the two ratios.
        {2160, 1920, CanvasScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {1440, 1920, CanvasScaleMode::Expand, 0.0f, 1.0f},
        {1440, 1920, CanvasScaleMode::Shrink, 0.0f, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        UiTestScene ui(c.w, c.h);
        ui.canvas->SetScaleMode(c.mode);
        ui.canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h;
        // The root node carries the scale, so its children are laid out in canvas units.
        EXPECT_NEAR(ui.canvasNode->localScale().x, c.expected, 1e-4f);
        ExpectNear(glm::vec2(ui.canvasNode->position()), {c.w * 0.5f, c.h * 0.5f});
    }
}

TEST(Canvas, AnchorsPlaceRectanglesInScreenPixelsOnEveryScreen) {
    struct Case {
        int w, h;
        float s;
    };
    for (const Case& c :
         {Case{1080, 1920, 1.0f}, Case{540, 960, 0.5f}, Case{1440, 1920, 4.0f / 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UiTestScene ui(c.w, c.h);
        const float W = float(c.w), H = float(c.h), s = c.s;
        // Top-right corner, 20 x 30 units in from the screen corner.
        Node* corner = ui.Rect("Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
        // Stretched along the bottom edge, 50 units short of each side, 40 units up.
        Node* bar = ui.Rect("Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-100, 80});
        corner->AddComponent<Image>();
        bar->AddComponent<Image>();

        // World positions are right without anything being drawn.
        ExpectNear(glm::vec2(corner->position()), {W - 20 * s, H - 30 * s});
        ExpectNear(glm::vec2(bar->position()), {W * 0.5f, 40 * s});
        EXPECT_NEAR(bar->GetComponent<RectTransform>()->rect().width, W / s - 100, 1e-3f);

        UiDrawList list;
        BuildUiDrawList(ui.scene, list);
        ASSERT_EQ(list.quads.size(), 2u);
        ExpectNear(list.quads[0].corners[0], {W - 220 * s, H - 130 * s});
        ExpectNear(list.quads[0].corners[2], {W - 20 * s, H - 30 * s});
        ExpectNear(list.quads[1].corners[0], {50 * s, 40 * s});
        ExpectNear(list.quads[1].corners[2], {W - 50 * s, 120 * s});
    }
}

TEST(Canvas, ChildrenKeepTheirAnchoredPlaceWhenParentsOrTheScreenChange) {
    UiTestScene ui(1080, 1920);
    Node* safe = ui.Rect("SafeArea", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
    Node* banner = ui.Rect("Banner", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 200}, safe);
    auto* safeRt = safe->GetComponent<RectTransform>();
    auto* bannerRt = banner->GetComponent<RectTransform>();

    // A notch takes the top 120 pixels: the banner moves down with the safe area's top edge.
    safeRt->SetSizeDelta({1080, 1800});
    ExpectNear(glm::vec2(banner->position()), {540, 1790});
    EXPECT_NEAR(bannerRt->rect().width, 1080.0f, 1e-3f);

    // The window shrinks: the canvas refits in the next frame and everything scales with it.
    Screen::SetSize(540, 960);
    ui.Frame();
    EXPECT_NEAR(ui.canvas->scaleFactor(), 0.5f, 1e-6f);
    ExpectNear(glm::vec2(safe->position()), {0, 0});
    ExpectNear(glm::vec2(banner->position()), {270, 895});

    // Moving a node directly moves its anchored position with it.
    banner->SetPosition({300, 800, 0});
    ExpectNear(bannerRt->anchoredPosition(), {60, -200});

    // Re-parenting keeps the world place.
    Node* other = ui.Rect("Other", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {10, 10});
    banner->SetParent(other);
    ExpectNear(glm::vec2(banner->position()), {300, 800});
}

TEST(Canvas, ACanvasIsFittedBeforeEventsAndDrawingOnceNoCanvasIsAboveIt) {
    UiTestScene ui(540, 960);
    // Made for half the overlay's resolution: fitted on its own, it is drawn at scale 1.
    const auto halfCanvas = [&](const char* name) {
        Node* n = ui.Rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        n->AddComponent<Canvas>()->SetReferenceResolution({540.0f, 960.0f});
        return n;
    };
    Node* inner = halfCanvas("Inner");
    Node* moved = halfCanvas("Moved");
    for (int i = 0; i < 3; ++i)
        ui.Frame();
    // Laid out inside the overlay, which alone carries the screen's scale.
    EXPECT_NEAR(ui.canvasNode->localScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(inner->localScale().x, 1.0f, 1e-6f);
    EXPECT_NEAR(moved->localScale().x, 1.0f, 1e-6f);

    // Taken out from under the overlay between frames, it keeps its place in the world (half
    // size) until the refresh that comes before events and drawing fits it.
    moved->SetParent(nullptr);
    EXPECT_NEAR(moved->localScale().x, 0.5f, 1e-6f);
    Canvas::RefreshAll(ui.scene);
    EXPECT_NEAR(moved->localScale().x, 1.0f, 1e-6f);
    ExpectNear(glm::vec2(moved->position()), {270, 480});
    EXPECT_NEAR(inner->localScale().x, 1.0f, 1e-6f);

    // One whose overlay stops being a canvas is a canvas of its own.
    ui.scene.Destroy(ui.canvas);
    ui.Frame();
    Canvas::RefreshAll(ui.scene);
    EXPECT_TRUE(inner->GetComponent<Canvas>()->isRootCanvas());
    ExpectNear(glm::vec2(inner->position()), {270, 480});
}

TEST(Canvas, QuadsFollowWorldRotationAndScale) {
    UiTestScene ui(1080, 1920);
    Image* img = ui.ImageAt("Spin", {0, 0}, 100);
    img->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    img->node()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    img->node()->SetLocalScale({2, 2, 1});
    UiDrawList list;
    BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 1u);
    // Local (-100, -50) turns to (50, -100) and doubles.
    ExpectNear(list.quads[0].corners[0], {540 + 100, 960 - 200});
    ExpectNear(list.quads[0].corners[2], {540 - 100, 960 + 200});
}

TEST(Slider, FillAndHandleFollowTheValue) {
    UiTestScene ui(540, 960);
    Node* bar = ui.Rect("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 60});
    Node* fill = ui.Rect("Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, bar);
    Node* handle = ui.Rect("Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0}, bar);
    auto* slider = bar->AddComponent<Slider>();
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    slider->SetHandleRect(handle->GetComponent<RectTransform>());
    slider->SetRange(0, 160);
    float reported = -1;
    slider->onValueChanged = [&](float v) { reported = v; };

    slider->SetValue(40);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->rect().width, 200.0f);
    // The bar's left edge is at 270 - 200 px; the handle sits a quarter of 400 px in.
    EXPECT_NEAR(handle->position().x, 70.0f + 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(reported, 40.0f);

    slider->SetValue(500);  // clamped
    EXPECT_FLOAT_EQ(slider->value(), 160.0f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->rect().width, 800.0f);
}

TEST(Canvas, ATemplateMayLayOutChildrenBeforeTheCanvasWakes) {
    Screen::SetSize(540, 960);
    Scene scene;
    Node* corner = nullptr;
    Node* inner = nullptr;
    {
        // Inside a template, creation steps wait until the whole tree is built.
        Scene::CreationBatch batch(scene);
        Node* root = scene.CreateNode("Overlay");
        root->AddComponent<Canvas>();
        Node* panel = scene.CreateNode("Panel", root);
        panel->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
        corner = scene.CreateNode("Corner", root);
        corner->AddComponent<RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50});
        inner = scene.CreateNode("Inner", panel);
        inner->AddComponent<RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});
    }
    ExpectNear(glm::vec2(corner->position()), {5, 955});
    // Panel inset 20 units on each side: its bottom-right corner is 10 px in from the screen's.
    ExpectNear(glm::vec2(inner->position()), {530, 10});
    Screen::Reset();
}

TEST(RectTransform, RectanglesFollowEveryChangeAboveThem) {
    UiTestScene ui(1080, 1920);
    Node* outer = ui.Rect("Outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    Node* wide = ui.Rect("Wide", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 100});
    Node* middle = ui.Rect("Middle", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, outer);
    Node* inner = ui.Rect("Inner", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, middle);
    auto* innerRt = inner->GetComponent<RectTransform>();
    const auto size = [&] { return innerRt->rect().size(); };
    ExpectNear(size(), {190, 280});

    // A size two levels up.
    outer->GetComponent<RectTransform>()->SetSizeDelta({600, 500});
    ExpectNear(size(), {290, 480});
    // A new parent for the element between.
    middle->SetParent(wide);
    ExpectNear(size(), {390, 80});
    // The parent's rectangle taken away, and a fresh one given.
    ui.scene.Destroy(middle->GetComponent<RectTransform>());
    ExpectNear(size(), {0, 0});
    ui.Frame();
    middle->AddComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {50, 60});
    ExpectNear(size(), {25, 60});
}
