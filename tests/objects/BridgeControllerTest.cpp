/*
 * Checks the material values that bridge prefabs end up with for each colour. Every case gets a
 * fresh scene, records the materials its pieces start with, runs one frame and compares the
 * renderers' materials with the recorded values. The recording must come before the frame, because
 * several expectations are that a value stays as the template had it.
 */
#include <gtest/gtest.h>

#include "content/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "objects/BridgeController.h"

namespace {

struct Painted {
    glm::vec4 uvOffset;
    glm::vec4 baseColor;
    float texAtten;
};

// Copies the values out, so a snapshot keeps its numbers when the material is written later.
Painted Read(const engine::Material& m) {
    return {m.GetVector("_uvOffset"), m.GetColor("_BaseColor"), m.GetFloat("_TexAtten")};
}

}  // namespace

TEST(BridgeController, PaintsEveryPieceInItsColourBeforeTheFirstFrame) {
    const auto prefabs = content::PrefabRegistry::Standard();
    struct Case {
        InteractiveColors color;
        float uvOffsetX;  // negative: the template's own offset stays
        bool grey;        // blue and red get the grey shadow tint and their own row
    };
    const Case cases[] = {{InteractiveColors::orange, 0.0f, false},
                          {InteractiveColors::blue, 0.125f, true},
                          {InteractiveColors::red, 0.0f, true},
                          {InteractiveColors::purple, 0.125f, false},
                          {InteractiveColors::yellow, -1.0f, false}};
    for (const char* name : {"bridge", "cornerBridge", "bridgeStraight3"}) {
        for (const Case& c : cases) {
            engine::Scene scene;
            engine::Node* bridge = prefabs.Get(name)->Instantiate(scene, nullptr);
            // Set between instantiation and the first frame, so the controller already has the
            // colour when that frame runs.
            bridge->GetComponent<BridgeController>()->bridgeColor = c.color;
            engine::Node* meshes = bridge->FindChild("Meshes");
            ASSERT_NE(meshes, nullptr) << name;
            ASSERT_GE(meshes->childCount(), 1u) << name;
            std::vector<Painted> before;
            std::vector<engine::MaterialRef> shared;
            for (const auto& child : meshes->children()) {
                // Keeping the reference taken before the frame lets the last check look at the
                // template's own material, whatever the renderer uses by then.
                shared.push_back(child->GetComponent<engine::MeshRenderer>()->sharedMaterial());
                before.push_back(Read(*shared.back()));
            }
            scene.RunFrame(1.0f / 60.0f);
            for (std::size_t i = 0; i < meshes->childCount(); ++i) {
                auto* renderer = meshes->child(i)->GetComponent<engine::MeshRenderer>();
                const Painted now = Read(renderer->material());
                // Yellow has -1, so its expected offset is the recorded one; blue expects 0.125
                // whatever was there before.
                const float expectedU = c.uvOffsetX < 0.0f ? before[i].uvOffset.x : c.uvOffsetX;
                EXPECT_FLOAT_EQ(now.uvOffset.x, expectedU) << name << int(c.color);
                EXPECT_EQ(now.baseColor,
                          c.grey ? glm::vec4(0.33f, 0.33f, 0.33f, 1.0f) : before[i].baseColor)
                    << name << int(c.color);
                EXPECT_FLOAT_EQ(now.texAtten, c.grey ? 0.8f : before[i].texAtten) << name;
                // The template's shared material is never touched.
                EXPECT_FLOAT_EQ(Read(*shared[i]).uvOffset.x, before[i].uvOffset.x);
            }
        }
    }
}
