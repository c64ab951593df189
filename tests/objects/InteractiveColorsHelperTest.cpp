/*
 * Checks the colour table and the texture offsets written for each InteractiveColors value,
 * including numbers outside the enum. Values 5 and -1 must give opaque black and leave the
 * material alone.
 */
#include <gtest/gtest.h>

#include "objects/InteractiveColorsHelper.h"

TEST(InteractiveColorsHelper, ColoursAndTextureColumns) {
    struct Case {
        int color;
        glm::vec4 value;
        bool writesOffset;
        float offset;
    };
    const Case cases[] = {
        {0, {1.0f, 148 / 255.0f, 0.0f, 1.0f}, true, 0.0f},
        {1, {2 / 255.0f, 143 / 255.0f, 208 / 255.0f, 1.0f}, true, 0.125f},
        {2, {231 / 255.0f, 0.0f, 20 / 255.0f, 1.0f}, true, 0.0f},
        {3, {190 / 255.0f, 64 / 255.0f, 1.0f, 1.0f}, true, 0.125f},
        {4, {1.0f, 253 / 255.0f, 37 / 255.0f, 1.0f}, false, 0.0f},
        {5, {0, 0, 0, 1}, false, 0.0f},
        {-1, {0, 0, 0, 1}, false, 0.0f},
    };
    for (const Case& c : cases) {
        const auto color = static_cast<InteractiveColors>(c.color);
        const glm::vec4 v = InteractiveColorsHelper::GetColorByInteractiveColor(color);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(v[k], c.value[k], 1e-6f) << c.color;
        engine::Material m;
        // Starting from a value that no case writes shows the difference between an offset of 0
        // being written, as for orange, and nothing being written, as for yellow. A write replaces
        // the whole vector.
        m.SetVector("_uvOffset", glm::vec4(0.5f, 0.25f, 1, 1));
        InteractiveColorsHelper::SetUVByColor(m, color);
        EXPECT_EQ(m.GetVector("_uvOffset"),
                  c.writesOffset ? glm::vec4(c.offset, 0, 0, 0) : glm::vec4(0.5f, 0.25f, 1, 1))
            << c.color;
        // The colour's own column, which tells the pairs apart and moves yellow too.
        const bool known = c.color >= 0 && c.color <= 4;
        EXPECT_EQ(m.HasProperty("_uvColorOffset"), known) << c.color;
        if (known) {
            // One column is 0.125 wide, so yellow, number 4, lands on 0.5.
            EXPECT_EQ(m.GetVector("_uvColorOffset"), glm::vec4(float(c.color) * 0.125f, 0, 0, 0));
        }
    }
}
