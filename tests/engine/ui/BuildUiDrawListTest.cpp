#include <gtest/gtest.h>

#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UIGroup.h"
#include "support/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

TEST(BuildUiDrawList, GroupAlphaMultipliesIntoEveryDescendant) {
    UiTestScene ui;
    Node* outer = ui.Rect("Outer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    outer->AddComponent<UIGroup>()->SetAlpha(0.5f);
    Node* inner = ui.Rect("Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, outer);
    inner->AddComponent<UIGroup>()->SetAlpha(0.5f);
    Image* deep = ui.ImageAt("Deep", {0, 0}, 10, inner);
    deep->SetColor({1, 0, 0, 0.8f});
    Node* own = ui.Rect("Own", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, outer);
    own->AddComponent<UIGroup>()->SetIgnoreParentGroups(true);
    ui.ImageAt("Free", {0, 0}, 10, own);

    UiDrawList list;
    BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_FLOAT_EQ(list.quads[0].color.w, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(list.quads[0].color.x, 1.0f);  // colour itself untouched
    EXPECT_FLOAT_EQ(list.quads[1].color.w, 1.0f);

    // A group at zero hides its subtree; so does an inactive node.
    outer->GetComponent<UIGroup>()->SetAlpha(0.0f);
    own->SetActive(false);
    BuildUiDrawList(ui.scene, list);
    EXPECT_TRUE(list.quads.empty());
}

TEST(BuildUiDrawList, OverrideSortingMovesASubCanvasByItsOrder) {
    UiTestScene ui;
    Image* coins = ui.ImageAt("Coins", {0, 0}, 10);
    auto* coinsCanvas = coins->node()->AddComponent<Canvas>();
    coins->SetColor({1, 1, 0, 1});
    Image* coinsText = ui.ImageAt("Text", {0, 0}, 5, coins->node());
    coinsText->SetColor({0, 0, 0, 1});
    Image* menu = ui.ImageAt("Menu", {0, 0}, 500);
    menu->SetColor({0, 0, 1, 1});
    // A second root canvas drawn above the first.
    Node* top = ui.scene.CreateNode("TopCanvas");
    RectTransform::Ensure(top);
    top->AddComponent<Canvas>()->SetSortingOrder(10);
    Image* popup = ui.ImageAt("Popup", {0, 0}, 50, top);
    popup->SetColor({0, 1, 0, 1});

    auto order = [&] {
        UiDrawList list;
        BuildUiDrawList(ui.scene, list);
        std::vector<glm::vec4> colors;
        for (const auto& q : list.quads)
            colors.push_back(q.color);
        return colors;
    };
    const glm::vec4 Y{1, 1, 0, 1}, K{0, 0, 0, 1}, B{0, 0, 1, 1}, G{0, 1, 0, 1};

    // Without override the sub-canvas draws in hierarchy order, behind the menu.
    EXPECT_EQ(order(), (std::vector<glm::vec4>{Y, K, B, G}));
    // In front: override sorting with order 50 puts it (and its children) after the rest.
    coinsCanvas->SetOverrideSorting(true);
    coinsCanvas->SetSortingOrder(50);
    EXPECT_EQ(order(), (std::vector<glm::vec4>{B, G, Y, K}));
    // Equal orders keep hierarchy order; a disabled canvas draws nothing.
    coinsCanvas->SetSortingOrder(10);
    EXPECT_EQ(order(), (std::vector<glm::vec4>{B, Y, K, G}));
    coinsCanvas->SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<glm::vec4>{B, G}));
}

TEST(BuildUiDrawList, SlicedImagesKeepTheirCornersAndDrawTheOutset) {
    UiTestScene ui;
    Image* panel = ui.ImageAt("Panel", {0, 0}, 10);
    panel->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    const Sprite sprite = Sprites::RoundedPanel(40, 18, 8);
    panel->SetSprite(sprite);
    panel->SetType(ImageType::Sliced);
    EXPECT_EQ(Sprites::RoundedPanel(40, 18, 8).texture, sprite.texture);  // cached

    UiDrawList list;
    BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 9u);
    const float out = sprite.outset.x;
    const float border = sprite.border.x;
    // Bottom-left piece: from the outset corner, border-sized, whatever the panel's size.
    EXPECT_FLOAT_EQ(list.quads[0].corners[0].x, 540 - 300 - out);
    EXPECT_FLOAT_EQ(list.quads[0].corners[0].y, 960 - 150 - out);
    EXPECT_FLOAT_EQ(list.quads[0].corners[2].x - list.quads[0].corners[0].x, border);
    EXPECT_FLOAT_EQ(list.quads[8].corners[2].x, 540 + 300 + out);
    for (const auto& q : list.quads)
        EXPECT_EQ(q.texture, sprite.texture);

    // Too small for its borders: the corners shrink together and still meet.
    panel->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
    BuildUiDrawList(ui.scene, list);
    ASSERT_FALSE(list.quads.empty());
    EXPECT_FLOAT_EQ(list.quads.front().corners[0].x, 535 - out);
    EXPECT_FLOAT_EQ(list.quads.back().corners[2].x, 545 + out);
}
