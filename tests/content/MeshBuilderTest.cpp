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
