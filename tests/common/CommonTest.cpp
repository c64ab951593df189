/*
 * Checks two small helpers: reading a colour from its HTML text, with white as the answer to
 * malformed input, and collecting the tagged nodes below a parent in a fixed order.
 */
#include <gtest/gtest.h>

#include "common/ColorParser.h"
#include "common/TransformExtensions.h"
#include "engine/core/Scene.h"

TEST(ColorParser, ParsesHtmlColoursAndFallsBackToWhite) {
    struct Case {
        const char* text;
        glm::vec4 expected;
    };
    const glm::vec4 white(1.0f);
    // Two hex digits make one channel, alpha last: 6a is 106, so green is 106 / 255. Six digits
    // leave alpha at 1. White results from empty text, a missing #, a wrong digit count or a
    // non-hex digit.
    const Case cases[] = {
        {"#ff6a67ff", {1.0f, 106 / 255.0f, 103 / 255.0f, 1.0f}},
        {"#028FD0FF", {2 / 255.0f, 143 / 255.0f, 208 / 255.0f, 1.0f}},
        {"#00000080", {0, 0, 0, 128 / 255.0f}},
        {"#FF9400", {1.0f, 148 / 255.0f, 0, 1.0f}},
        {"", white},
        {"ff6a67ff", white},
        {"#ff6a6", white},
        {"#gg0000ff", white},
        {"#ff6a67ff00", white},
    };
    for (const Case& c : cases) {
        const glm::vec4 got = ColorParser::ColorByString(c.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.text << " channel " << i;
    }
}

TEST(TransformExtensions, FindsTaggedDescendantsDepthFirst) {
    engine::Scene scene;
    engine::Node* root = scene.CreateNode("root");
    root->SetTag("T");  // never the parent itself
    engine::Node* a = scene.CreateNode("a", root);
    a->SetTag("T");
    engine::Node* a1 = scene.CreateNode("a1", a);
    a1->SetTag("T");
    engine::Node* b = scene.CreateNode("b", root);
    engine::Node* b1 = scene.CreateNode("b1", b);  // grandchild under an untagged child
    b1->SetTag("T");
    engine::Node* c = scene.CreateNode("c", root);
    c->SetTag("T");

    // Order matters here: a comes before its own child a1, and b1 before c. A search level by
    // level would give a, c, a1, b1.
    EXPECT_EQ(TransformExtensions::FindObjectsWithTag(root, "T"),
              (std::vector<engine::Node*>{a, a1, b1, c}));
    EXPECT_TRUE(TransformExtensions::FindObjectsWithTag(nullptr, "T").empty());
    EXPECT_TRUE(TransformExtensions::FindObjectsWithTag(root, "Other").empty());
}
