#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/backend/gl/GlMeshCache.h"

using engine::gl::WeldFlatCorners;

namespace {

// A cube as a faceted builder makes it: each face its own four corners, two triangles a face.
struct FacetedCube {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> tris;
};

FacetedCube Cube() {
    FacetedCube c;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const auto base = static_cast<std::uint32_t>(c.positions.size());
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (glm::vec2 rim :
                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                glm::vec3 p(0.0f);
                p[axis] = side;
                p[u] = rim.x;
                p[v] = rim.y;
                c.positions.push_back(p);
                c.uvs.emplace_back(0.25f, 0.5f);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                c.tris.push_back(base + i);
        }
    }
    return c;
}

std::size_t DistinctCorners(const std::vector<std::uint32_t>& tris) {
    return std::set<std::uint32_t>(tris.begin(), tris.end()).size();
}

}  // namespace

TEST(GlMeshWeld, SharesCornersButKeepsEachTrianglesPlaceAndColourCorner) {
    FacetedCube cube = Cube();
    // A mark's corner (negative uv.y) on a cube corner: the shader moves it on its own, so it
    // must not be shared with the plain corner at the same place.
    cube.positions.push_back(cube.positions[0]);
    cube.uvs.emplace_back(0.25f, -3.0f);
    const auto mark = static_cast<std::uint32_t>(cube.positions.size() - 1);
    cube.positions.push_back(cube.positions[1]);
    cube.uvs.emplace_back(0.25f, 0.5f);
    const auto colour = static_cast<std::uint32_t>(cube.positions.size() - 1);
    cube.tris.insert(cube.tris.end(), {mark, 5u, colour});

    const std::vector<std::uint32_t> welded =
        WeldFlatCorners(cube.positions, cube.uvs, cube.tris.data(), cube.tris.size());
    ASSERT_EQ(welded.size(), cube.tris.size());
    for (std::size_t i = 0; i < welded.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 2) {
            EXPECT_EQ(welded[i], cube.tris[i]);
        }
        EXPECT_EQ(cube.positions[welded[i]], cube.positions[cube.tris[i]]);
        EXPECT_EQ(cube.uvs[welded[i]], cube.uvs[cube.tris[i]]);
    }
    EXPECT_EQ(welded[welded.size() - 3], mark);
    // 24 + 2 corners before; after, the cube's twelve colour corners, one for the position
    // none of them stands on, the mark and the last triangle's own colour corner.
    EXPECT_EQ(DistinctCorners(cube.tris), 26u);
    EXPECT_EQ(DistinctCorners(welded), 15u);
}

TEST(GlMeshWeld, LeavesBrokenOrPartialListsAlone) {
    const FacetedCube cube = Cube();
    std::vector<std::uint32_t> broken = cube.tris;
    broken[4] = 999;  // past the vertices: drawn as it is, never read here
    EXPECT_EQ(WeldFlatCorners(cube.positions, cube.uvs, broken.data(), broken.size()), broken);

    // Missing uvs read as zero; a stray index after the last whole triangle stays.
    std::vector<std::uint32_t> partial = cube.tris;
    partial.push_back(7);
    const std::vector<std::uint32_t> welded =
        WeldFlatCorners(cube.positions, {}, partial.data(), partial.size());
    ASSERT_EQ(welded.size(), partial.size());
    EXPECT_EQ(welded.back(), 7u);
    EXPECT_LT(DistinctCorners(welded), DistinctCorners(partial));
}
