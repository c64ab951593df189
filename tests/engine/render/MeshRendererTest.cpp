/*
 * Checks who owns what when renderers and mesh filters share assets. Reading material(),
 * materials() or mesh() gives the component its own copy to edit, while the shared accessors
 * report whatever currently fills the slot, be it the shared asset or that copy. The later tests
 * cover the assets themselves: how a Material types its properties and versions its state, and how
 * a Mesh filters triangles and computes bounds.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

struct TwoRenderers : ::testing::Test {
    Scene scene;
    MaterialRef shared = std::make_shared<Material>();
    MaterialRef second = std::make_shared<Material>();
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;

    void SetUp() override {
        shared->SetColor("_BaseColor", glm::vec4(1, 1, 1, 1));
        shared->SetVector("_uvOffset", glm::vec4(0.25f, 0, 0, 0));
        a = scene.CreateNode("A")->AddComponent<MeshRenderer>();
        b = scene.CreateNode("B")->AddComponent<MeshRenderer>();
        a->SetSharedMaterials({shared, second});
        b->SetSharedMaterials({shared, second});
    }
};

TEST_F(TwoRenderers, OwnMaterialChangesShowOnNoOtherObject) {
    a->material().SetColor("_BaseColor", glm::vec4(0.33f, 0.33f, 0.33f, 1));
    // materials() gives every slot its own copy, so slot 1 can be edited without touching the
    // second template.
    a->materials()[1]->SetFloat("_TexAtten", 0.7f);

    EXPECT_EQ(a->material().GetColor("_BaseColor"), glm::vec4(0.33f, 0.33f, 0.33f, 1));
    EXPECT_EQ(shared->GetColor("_BaseColor"), glm::vec4(1));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_FALSE(second->HasProperty("_TexAtten"));
    // The copy starts from the template's values and is made once.
    EXPECT_EQ(a->material().GetVector("_uvOffset").x, 0.25f);
    // Once copied, the slot itself holds the copy, so repeated calls and the shared accessors all
    // lead to the same object.
    EXPECT_EQ(&a->material(), a->sharedMaterials()[0].get());
    EXPECT_EQ(a->materials()[1].get(), a->materialAt(1));
    EXPECT_NE(a->sharedMaterials()[0], shared);
    EXPECT_EQ(a->materialAt(2), nullptr);
}

TEST_F(TwoRenderers, SettingSharedMaterialsDropsTheOwnCopies) {
    a->material().SetFloat("_RampOffset", 0.2f);
    a->SetSharedMaterials({shared});
    EXPECT_EQ(a->sharedMaterial(), shared);
    // The next edit must copy the template afresh; reusing the dropped copy or writing through to
    // the template would both be wrong.
    a->material().SetFloat("_RampOffset", 0.5f);
    EXPECT_FALSE(shared->HasProperty("_RampOffset"));
}

TEST(MeshRenderer, MaterialOfARendererWithoutOneIsADefault) {
    Scene scene;
    auto* r = scene.CreateNode("A")->AddComponent<MeshRenderer>();
    // With no slots filled, material() creates a material in slot 0, so the edit has somewhere to
    // go and the slot count becomes 1.
    r->material().SetColor("_BaseColor", glm::vec4(1, 0, 0, 1));
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    EXPECT_EQ(r->sharedMaterial()->shader(), "Toon");
}

TEST(Material, PropertiesKeepTheirKind) {
    Material m;
    m.SetFloat("_TexAtten", 0.9f);
    m.SetColor("_BaseColor", glm::vec4(0.5f));
    EXPECT_EQ(m.GetFloat("_TexAtten"), 0.9f);
    EXPECT_EQ(m.GetFloat("_BaseColor", -1.0f), -1.0f);  // a colour is not a float
    // Asking for the wrong kind returns the caller's fallback, just as a missing property would.
    EXPECT_EQ(m.GetColor("_TexAtten", glm::vec4(7)), glm::vec4(7));
    EXPECT_EQ(m.GetVector("_BaseColor"), glm::vec4(0.5f));  // colours read as vectors
    EXPECT_EQ(m.GetTexture("_BaseColor"), nullptr);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    const auto before = m.version();
    Material copy = m;
    EXPECT_NE(copy.version(), before);  // a copy is never mistaken for its source
    m.SetFloat("_TexAtten", 0.7f);
    EXPECT_NE(m.version(), before);
    EXPECT_EQ(copy.GetFloat("_TexAtten"), 0.9f);
}

TEST(MeshFilter, OwnMeshIsACopy) {
    Scene scene;
    auto mesh = std::make_shared<Mesh>("Shared");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto* f = scene.CreateNode("A")->AddComponent<MeshFilter>();
    f->SetSharedMesh(mesh);
    // Emptying the filter's own mesh must leave the shared one with its 3 vertices.
    f->mesh().SetVertices({});
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_NE(f->sharedMesh(), mesh);
}

TEST(Mesh, BadTrianglesAreDroppedAndBoundsFollowTheVertices) {
    Mesh m("M");
    m.SetVertices({{-1, 0, 2}, {3, 1, 2}, {0, -2, 5}});
    const auto v0 = m.version();
    Debug::Capture log;
    // Only the first triple survives: 0, 1, 9 points past the 3 vertices, and the trailing 2, 1 is
    // no whole triangle. Writing to submesh 1 also creates an empty submesh 0.
    m.SetTriangles({0, 1, 2, 0, 1, 9, 2, 1}, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_TRUE(m.GetTriangles(0).empty());
    EXPECT_EQ(m.GetTriangles(1), (std::vector<std::uint32_t>{0, 1, 2}));
    // One message for the bad index and one for the incomplete triple.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(m.GetTriangles(5).empty());
    m.RecalculateBounds();
    // Each axis is taken separately, so the corners need not be vertices: the minimum mixes x from
    // the first with y from the third.
    EXPECT_EQ(m.bounds().min(), glm::vec3(-1, -2, 2));
    EXPECT_EQ(m.bounds().max(), glm::vec3(3, 1, 5));
    EXPECT_NE(m.version(), v0);
    m.Clear();
    EXPECT_EQ(m.subMeshCount(), 0);
    EXPECT_EQ(m.vertexCount(), 0);
}

}  // namespace
