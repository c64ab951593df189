#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"

using content::MeshBuilder;

namespace {

// Every triangle must be front-facing for the renderer (cross(b − a, c − a) along its corner
// normals) and face away from the solid's centre.
void ExpectOutwardFacing(const engine::Mesh& m, glm::vec3 centre) {
    int bad = 0;
    int inward = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& tris = m.GetTriangles(s);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec3 a = m.vertices()[tris[i]];
            const glm::vec3 b = m.vertices()[tris[i + 1]];
            const glm::vec3 c = m.vertices()[tris[i + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            for (std::size_t k = 0; k < 3; ++k)
                if (glm::dot(face, m.normals()[tris[i + k]]) <= 0.0f) ++bad;
            if (glm::dot(face, (a + b + c) / 3.0f - centre) <= 0.0f) ++inward;
        }
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(inward, 0);
}

}  // namespace

TEST(MeshBuilder, ShapesAreClosedAndFaceOutwards) {
    MeshBuilder box;
    box.AddBevelledBox({1, 2, 3}, {2, 0.5f, 1}, 0.1f, 1);
    const auto bevelled = box.Build("bevelled");
    // 6 faces and 12 chamfers of two triangles, 8 corner triangles.
    EXPECT_EQ(bevelled->GetTriangles(0).size() + bevelled->GetTriangles(1).size(),
              3u * (2 * 6 + 2 * 12 + 8));
    EXPECT_EQ(bevelled->GetTriangles(1).size(), 6u);  // only the flat top
    ExpectOutwardFacing(*bevelled, {1, 2, 3});
    EXPECT_NEAR(bevelled->bounds().max().y, 2.25f, 1e-6f);
    EXPECT_NEAR(bevelled->bounds().min().x, 0.0f, 1e-6f);

    // Unseen sides go with their chamfers to an unseen base; upright chamfers and corners stay.
    MeshBuilder open;
    open.AddBevelledBox({0, 0, 0}, {1, 0.2f, 1}, 0.05f, 1,
                        MeshBuilder::kBottom | MeshBuilder::kLeft | MeshBuilder::kBack);
    const auto opened = open.Build("open");
    EXPECT_EQ(opened->GetTriangles(0).size() + opened->GetTriangles(1).size(),
              3u * (2 * 3 + 2 * 10 + 8));
    EXPECT_EQ(opened->GetTriangles(1).size(), 6u);
    ExpectOutwardFacing(*opened, {0, 0, 0});
    int downward = 0;
    for (const glm::vec3& n : opened->normals())
        if (n.y < -0.99f || (n.y < -0.6f && (n.x < -0.6f || n.z < -0.6f))) ++downward;
    EXPECT_EQ(downward, 0);

    MeshBuilder rod;
    rod.AddCylinder({0, 0, 0}, {0, 0, 2}, 0.5f, 12);
    const auto cylinder = rod.Build("rod");
    ExpectOutwardFacing(*cylinder, {0, 0, 1});
    EXPECT_NEAR(cylinder->bounds().max().x, 0.5f, 1e-5f);

    // A mirroring transform must not turn the solid inside out.
    MeshBuilder mirrored;
    mirrored.SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    mirrored.AddBox({2, 0, 0}, {1, 1, 1});
    const auto flipped = mirrored.Build("mirrored");
    ExpectOutwardFacing(*flipped, {-2, 0, 0});
    EXPECT_EQ(flipped->uv()[0], glm::vec2(0.0625f, 0.5f));  // the palette's mesh u
}

namespace {

// Everything a mesh shows, for comparing two meshes exactly.
void ExpectSameMesh(const engine::Mesh& a, const engine::Mesh& b, bool sameVersion = true) {
    EXPECT_EQ(a.vertices(), b.vertices());
    EXPECT_EQ(a.normals(), b.normals());
    EXPECT_EQ(a.uv(), b.uv());
    EXPECT_EQ(a.colors(), b.colors());
    ASSERT_EQ(a.subMeshCount(), b.subMeshCount());
    for (int s = 0; s < a.subMeshCount(); ++s)
        EXPECT_EQ(a.GetTriangles(s), b.GetTriangles(s));
    EXPECT_EQ(a.bounds().center, b.bounds().center);
    EXPECT_EQ(a.bounds().extents, b.bounds().extents);
    if (sameVersion) {
        EXPECT_EQ(a.version(), b.version());
    }
}

void AddSomeShapes(MeshBuilder& b) {
    b.SetSubMesh(1);
    b.AddBevelledBox({0, 0.5f, 0}, {1, 1, 1}, 0.1f, 0);
    b.SetTransform(glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(0, 1, 0)));
    b.SetColor({1, 0, 0, 1});
    b.AddCylinder({0, 0, 0}, {0, 2, 0}, 0.2f, 7);
    b.SetUV({0.25f, 0.5f});
    b.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // A shape that holds a list of its own, and enough shapes that the record regrows.
    b.AddLathe({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.4f, 1.0f}, {0.0f, 1.2f}}, 6);
    for (int i = 0; i < 20; ++i)
        b.AddQuad({i, 0, 0}, {i + 1, 0, 0}, {i + 1, 0, 1}, {i, 0, 1}, {0, 1, 0});
}

}  // namespace

TEST(MeshBuilder, AMeshIsMadeWhenFirstReadAndKeepsWhatWasAddedBeforeItsBuild) {
    MeshBuilder b;
    AddSomeShapes(b);
    EXPECT_EQ(b.subMesh(), 1);
    EXPECT_EQ(b.uv(), glm::vec2(0.25f, 0.5f));
    const engine::MeshRef first = b.Build("First");
    EXPECT_TRUE(first->deferred());
    EXPECT_EQ(first->name(), "First");

    // Shapes added after a build, or to a copy of the builder, are not in that mesh.
    MeshBuilder copy = b;
    b.AddBox({3, 0, 0}, {1, 1, 1});
    copy.AddSphere({0, 3, 0}, 0.5f);
    MeshBuilder same;
    AddSomeShapes(same);
    ExpectSameMesh(*first, *same.Build("Same"));
    EXPECT_FALSE(first->deferred());

    const std::size_t before = first->vertices().size();
    EXPECT_EQ(b.vertexCount(), before + 24);
    EXPECT_GT(copy.vertexCount(), before + 24);
    EXPECT_FALSE(copy.empty());
    EXPECT_TRUE(MeshBuilder().empty());

    // Changing a mesh before anything read it changes the made mesh, as on one made at once.
    const engine::MeshRef changed = same.Build("Changed");
    changed->SetUVs({});
    EXPECT_EQ(changed->vertices(), first->vertices());
    EXPECT_TRUE(changed->uv().empty());
    EXPECT_EQ(changed->version(), first->version() + 1);
    const engine::Mesh copied(*same.Build("Copied"));
    ExpectSameMesh(copied, *first, false);  // a copy starts its own count
}
