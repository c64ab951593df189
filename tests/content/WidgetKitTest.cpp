/*
 * Builds kit widgets under the canvas of a UiTestScene and checks how they take touches and what
 * they draw. For input, a test sends a touch, runs a frame and then reads the button, because the
 * outcome is looked at after the frame. For drawing, it builds a UiDrawList and inspects the quads
 * and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/WidgetKit.h"
#include "engine/ui/BuildUiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/UiTestScene.h"

using engine::TouchPhase;
using engine::test::UiTestScene;
namespace kit = content::kit;

TEST(WidgetKit, AButtonPressesDownWhileHeldAndClicksWithItsType) {
    UiTestScene ui(540, 960);
    std::vector<std::string> clicks;
    engine::Button* b =
        kit::CaptionButton(ui.canvasNode, "Restart", "Restart", kit::ButtonStyle::Primary,
                           {{0.5f, 0.5f}, {0, 0}, {400, 150}});
    b->Bind([&](const std::string& t) { clicks.push_back(t); }, "Restart");
    ui.Frame();
    const glm::vec2 centre(b->node()->GetComponent<engine::RectTransform>()->worldCenter());
    // The tap point must be exactly the button's centre, which the touches below use.
    EXPECT_EQ(engine::EventSystem::FindTapPoint(ui.scene, "Restart"), centre);

    ui.Touch(0, centre, TouchPhase::Began);
    ui.Frame();
    EXPECT_TRUE(b->pressed());
    EXPECT_FLOAT_EQ(b->node()->localScale().x, kit::sizes::kPressedScale);
    EXPECT_LT(b->targetGraphic()->tint().x, 1.0f);  // the face darkens, the node keeps its name
    ui.Touch(0, centre, TouchPhase::Ended);
    ui.Frame();
    // Comparing the whole list also catches a second click, or one fired already on the press.
    EXPECT_EQ(clicks, std::vector<std::string>{"Restart"});
    EXPECT_FLOAT_EQ(b->node()->localScale().x, 1.0f);

    // A scale that code set during the press (a grow-in) is kept when the finger lifts.
    ui.Touch(1, centre, TouchPhase::Began);
    ui.Frame();
    // Differs from the resting scale of 1, so a release that simply reset the scale would show.
    b->node()->SetLocalScale({0.5f, 0.5f, 1.0f});
    // A cancelled touch ends the press without a click, so the count below stays at the one from
    // the first press.
    ui.Touch(1, centre, TouchPhase::Canceled);
    ui.Frame();
    EXPECT_FLOAT_EQ(b->node()->localScale().x, 0.5f);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(WidgetKit, LabelsLetTouchesThroughToTheirButtonAndBigNumbersDrawARim) {
    UiTestScene ui(540, 960);
    engine::Button* b = kit::MakeButton(ui.canvasNode, "Skins", kit::ButtonStyle::Round,
                                        {{0.5f, 0.5f}, {0, 0}, {128, 128}});
    // The icon lies over the middle of the button, so the hit test at the centre of the 540 x 960
    // view has to see past it.
    kit::Icon(b->node(), "Icon", engine::SpriteIcon::Star, kit::colors::kInk,
              {{0.5f, 0.5f}, {0, 0}, {80, 80}});
    ui.Frame();
    EXPECT_EQ(engine::EventSystem::ButtonAt(ui.scene, {270, 480}), b);

    engine::Text* plain = kit::Label(ui.canvasNode, "Plain", "7", 60.0f, kit::colors::kInk,
                                     {{0.5f, 0.8f}, {0, 0}, {200, 100}});
    engine::UiDrawList list;
    plain->node()->SetActive(true);
    // With the button hidden, the label is all that is left to draw: one digit, one quad.
    b->node()->SetActive(false);
    engine::BuildUiDrawList(ui.scene, list);
    const std::size_t plainQuads = list.quads.size();
    ASSERT_EQ(plainQuads, 1u);
    // Hidden so that the next list holds the big number alone. The list is reused, and a count of
    // 2 rather than 3 shows that building replaces its old contents.
    plain->node()->SetActive(false);
    kit::BigNumber(ui.canvasNode, "Big", "7", 60.0f, {{0.5f, 0.8f}, {0, 0}, {200, 100}});
    engine::BuildUiDrawList(ui.scene, list);
    ASSERT_EQ(list.quads.size(), 2u);  // the glyph's rim under the glyph
    EXPECT_EQ(list.quads.back().color, kit::colors::kWhite);
    EXPECT_EQ(list.quads.front().color, kit::colors::kOutline);
    // The rim stands out all round the glyph.
    const glm::vec2* rim = list.quads.front().corners;
    const glm::vec2* glyph = list.quads.back().corners;
    // Corners 0 and 2 are opposite each other, so being smaller at one and larger at the other on
    // both axes covers all four sides.
    EXPECT_LT(rim[0].x, glyph[0].x);
    EXPECT_LT(rim[0].y, glyph[0].y);
    EXPECT_GT(rim[2].x, glyph[2].x);
    EXPECT_GT(rim[2].y, glyph[2].y);
}

TEST(WidgetKit, AToggleRowShowsItsOnStateAsAChild) {
    UiTestScene ui(540, 960);
    engine::Button* row =
        kit::ToggleRow(ui.canvasNode, "Music", "Music", engine::SpriteIcon::MusicNote,
                       {{0.5f, 0.5f}, {0, 0}, {700, 140}});
    // The state is found by child name, and a new row must already have its "On" child. These
    // checks stop the test before that child is dereferenced below.
    ASSERT_NE(row->node()->FindChild("On"), nullptr);
    ASSERT_NE(row->node()->FindChild("Switch"), nullptr);
    ui.Frame();
    // The whole row is the target, switch included.
    const glm::vec2 onCentre(
        row->node()->FindChild("On")->GetComponent<engine::RectTransform>()->worldCenter());
    EXPECT_EQ(engine::EventSystem::ButtonAt(ui.scene, onCentre), row);
}
