/*
 * Checks how touches reach UI elements: whether a finger is over the UI, when a press and release
 * count as a click, and where a named element can be tapped. Most click tests share a fixture
 * holding one button, whose bound callback appends its type string to a list the tests inspect.
 * Touches are queued with ui.Touch and take effect on the button when ui.Frame runs, so tints and
 * clicks are read only after a frame. The last table-driven test needs no touches: it changes the
 * groups above a button and asks again whether it is interactable.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UIGroup.h"
#include "support/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

TEST(EventSystem, PointerOverUiHonoursTargetsGroupsAndActiveNodes) {
    // The setups are plain function pointers, so the lambdas in the table cannot capture; all they
    // may change comes in as the image and its group.
    struct Case {
        const char* what;
        void (*setup)(Image* img, UIGroup* group);
        bool over;
    };
    const Case cases[] = {
        {"plain target", [](Image*, UIGroup*) {}, true},
        {"transparent image still catches",
         [](Image* i, UIGroup*) {
             // An image's own zero alpha leaves it a target, whereas zero alpha on the group above
             // it, tested further down, does not.
             i->SetColor({1, 1, 1, 0});
         },
         true},
        {"not a raycast target", [](Image* i, UIGroup*) { i->SetRaycastTarget(false); }, false},
        {"group does not block", [](Image*, UIGroup* g) { g->SetBlocksRaycasts(false); }, false},
        {"group invisible", [](Image*, UIGroup* g) { g->SetAlpha(0.0f); }, false},
        {"node inactive", [](Image* i, UIGroup*) { i->node()->SetActive(false); }, false},
        {"image disabled", [](Image* i, UIGroup*) { i->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps one setup from leaking into the next.
        UiTestScene ui(540, 960);
        Node* holder = ui.Rect("Holder", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* group = holder->AddComponent<UIGroup>();
        Image* img = ui.ImageAt("Button", {0, 0}, 200, holder);  // 100 px square at the centre
        c.setup(img, group);
        // At scale 0.5 the image covers x 220..320 and y 430..530, so (300, 500) is inside it and
        // (100, 100), used below, is outside in every case.
        ui.Touch(3, {300, 500}, TouchPhase::Began);
        EXPECT_EQ(ui.events->IsPointerOverUI(3), c.over);
        EXPECT_FALSE(ui.events->IsPointerOverUI(4));  // not on the screen
        ui.Touch(3, {100, 100}, TouchPhase::Began);
        EXPECT_FALSE(ui.events->IsPointerOverUI(3));
    }
}

struct ClickFixture : ::testing::Test {
    ClickFixture() {
        button = ui.ImageAt("Pause", {0, 0}, 200);
        auto* b = button->node()->AddComponent<Button>();
        b->Bind([this](const std::string& type) { clicks.push_back(type); }, "PauseMenu");
    }
    Button* btn() { return button->GetComponent<Button>(); }
    // Press and release each get their own frame. The touch list is then emptied and one more
    // frame run, so that the next Tap starts with no finger down.
    void Tap(glm::vec2 down, glm::vec2 up) {
        ui.Touch(0, down, TouchPhase::Began);
        ui.Frame();
        ui.Touch(0, up, TouchPhase::Ended);
        ui.Frame();
        Input::SetTouches({});
        ui.Frame();
    }
    UiTestScene ui;
    Image* button = nullptr;
    std::vector<std::string> clicks;
    // The middle of a 1080 x 1920 screen, where the 200-unit button spans x 440..640 and y
    // 860..1060.
    const glm::vec2 centre{540, 960};
};

TEST_F(ClickFixture, DownAndUpOnTheSameButtonIsOneClickWithItsType) {
    ui.Touch(0, centre, TouchPhase::Began);
    ui.Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(button->tint(), btn()->pressedColor);  // held down
    // 30 px sideways is still well within the button's half width of 100, so a finger that slides
    // a little still clicks.
    ui.Touch(0, centre + glm::vec2(30, 0), TouchPhase::Ended);
    ui.Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"PauseMenu"}));
    EXPECT_EQ(button->tint(), btn()->normalColor);
}

TEST_F(ClickFixture, NoClickWhenReleasedElsewhereOrNotInteractable) {
    Tap(centre, {10, 10});
    EXPECT_TRUE(clicks.empty());

    btn()->SetInteractable(false);
    Tap(centre, centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(button->tint(), btn()->disabledColor);

    // A group above switches it off just the same.
    btn()->SetInteractable(true);
    // The group sits on the canvas node, an ancestor of the button, while the button's own flag is
    // on again; only the group can be what blocks the tap.
    ui.canvasNode->AddComponent<UIGroup>()->SetInteractable(false);
    Tap(centre, centre);
    EXPECT_TRUE(clicks.empty());
    ui.canvasNode->GetComponent<UIGroup>()->SetInteractable(true);
    Tap(centre, centre);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ClickFixture, AnElementDrawnOnTopTakesTheTouchAndLabelsPassItToTheButton) {
    // A label on the button: the hit goes up to the button.
    ui.ImageAt("Label", {0, 0}, 50, button->node());
    Tap(centre, centre);
    EXPECT_EQ(clicks.size(), 1u);
    // A panel over the button: the button never sees the touch.
    ui.ImageAt("Cover", {0, 0}, 400);
    // The cover is a later sibling and so is drawn above the button; the count staying at 1 shows
    // that this tap added nothing.
    Tap(centre, centre);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ClickFixture, CollapsedButtonCannotBePressed) {
    // Zero scale in x and y leaves the button no area to hit, although its node and component stay
    // active.
    button->node()->SetLocalScale({0, 0, 1});
    Tap(centre, centre);
    EXPECT_TRUE(clicks.empty());
    button->node()->SetLocalScale({1, 1, 1});
    Tap(centre, centre);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(EventSystem, FindTapPointGivesTheCentreOfTheFirstActiveElement) {
    UiTestScene ui(540, 960);
    // Made first and under the same name, so a search that ignored the active state would return
    // this one.
    Node* hidden = ui.Rect("Skins", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100});
    hidden->SetActive(false);
    Node* shown = ui.Rect("Skins", {1, 0}, {1, 0}, {1, 0}, {-20, 40}, {200, 120});
    auto tap = EventSystem::FindTapPoint(ui.scene, "Skins");
    ASSERT_TRUE(tap.has_value());
    // Pivot bottom right at (540 - 10, 20) px; centre 50 px left of it and 30 px up.
    EXPECT_NEAR(tap->x, 530.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(tap->y, 20.0f + 30.0f, 1e-3f);
    EXPECT_FALSE(EventSystem::FindTapPoint(ui.scene, "Nothing").has_value());
    shown->SetActive(false);
    EXPECT_FALSE(EventSystem::FindTapPoint(ui.scene, "Skins").has_value());
}

// A button asks every frame whether the groups above let it be used, and keeps which groups
// those are: every way the answer can change must reach it, however often it asked before.
TEST(Button, InteractabilityFollowsEveryChangeToTheGroupsAbove) {
    struct Case {
        const char* what;
        // Changes the scene after the button was asked; returns the answer to expect.
        bool (*change)(Scene& scene, Node* outer, Node* inner, Node* other, UIGroup* outerGroup);
    };
    const Case cases[] = {
        {"a group made above",
         [](Scene&, Node*, Node* inner, Node*, UIGroup*) {
             inner->AddComponent<UIGroup>()->SetInteractable(false);
             return false;
         }},
        {"the group switched off",
         [](Scene&, Node*, Node*, Node*, UIGroup* g) {
             g->SetInteractable(false);
             return false;
         }},
        {"a blocking group disabled",
         [](Scene&, Node*, Node*, Node*, UIGroup* g) {
             g->SetInteractable(false);
             g->SetEnabled(false);
             return true;
         }},
        {"a blocking group taken off",
         [](Scene& s, Node*, Node*, Node*, UIGroup* g) {
             // The answer is asked for right after Destroy with no frame in between, so a
             // destroyed group must stop counting at once.
             g->SetInteractable(false);
             s.Destroy(g);
             return true;
         }},
        {"moved under a blocking group",
         [](Scene&, Node*, Node* inner, Node* other, UIGroup*) {
             other->AddComponent<UIGroup>()->SetInteractable(false);
             other->GetComponent<UIGroup>()->SetIgnoreParentGroups(true);
             inner->SetParent(other, false);
             return false;
         }},
        {"a group below that ignores the one above",
         [](Scene&, Node*, Node* inner, Node*, UIGroup* g) {
             // The inner group stays interactable itself and cuts off the outer one, so blocking
             // the outer group does not reach the button.
             auto* own = inner->AddComponent<UIGroup>();
             own->SetIgnoreParentGroups(true);
             g->SetInteractable(false);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Node* outer = scene.CreateNode("Outer");
        auto* outerGroup = outer->AddComponent<UIGroup>();
        Node* inner = scene.CreateNode("Inner", outer);
        Node* other = scene.CreateNode("Other");
        auto* button = scene.CreateNode("Button", inner)->AddComponent<Button>();
        // Asking repeatedly before the change lets the button store its groups, so a stale stored
        // answer would show up afterwards.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(button->IsInteractable());
        const bool expected = c.change(scene, outer, inner, other, outerGroup);
        EXPECT_EQ(button->IsInteractable(), expected);
        // The kept answer must also agree with the one worked out from the node itself.
        EXPECT_EQ(button->IsInteractable(), UIGroup::EffectOn(button->node()).interactable);
    }
}

// A held button looks pressed only while the finger is on it; a swipe that began off every
// button presses nothing it crosses and clicks nothing where it ends.
TEST_F(ClickFixture, AHeldButtonFollowsTheFingerAndASwipeFromElsewherePressesNothing) {
    ui.Touch(0, centre, TouchPhase::Began);
    ui.Frame();
    // Off, back on, then off again: returning to the button restores the pressed look while the
    // same finger is held.
    for (const auto& [at, pressed] :
         {std::pair{glm::vec2(10, 10), false}, std::pair{centre + glm::vec2(20, 0), true},
          std::pair{glm::vec2(10, 10), false}}) {
        ui.Touch(0, at, TouchPhase::Moved);
        ui.Frame();
        EXPECT_EQ(button->tint(), pressed ? btn()->pressedColor : btn()->normalColor);
    }
    // The press began on the button but ends off it, so there is no click.
    ui.Touch(0, glm::vec2(10, 10), TouchPhase::Ended);
    ui.Frame();
    EXPECT_TRUE(clicks.empty());

    ui.Touch(1, {10, 10}, TouchPhase::Began);
    ui.Frame();
    for (glm::vec2 at : {centre, centre + glm::vec2(10, 0)}) {
        ui.Touch(1, at, TouchPhase::Moved);
        ui.Frame();
        EXPECT_EQ(button->tint(), btn()->normalColor);
    }
    // The reverse case: the release is on the button, but the press began at (10, 10), so it does
    // not count.
    ui.Touch(1, centre, TouchPhase::Ended);
    ui.Frame();
    EXPECT_TRUE(clicks.empty());
}
