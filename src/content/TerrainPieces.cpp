/*
 * Generates the trees, stones and grass tufts as low-poly meshes in code and wraps each in a
 * template that the terrain can stamp out. The mesh makers work with the ground at y = 0, and
 * Piece then lowers the result under a "Meshes" child. Nothing here is random: shapes vary through
 * fixed tables and index arithmetic, so a rebuild gives the same pieces. Build gathers them into
 * the set that TerrainPieces keeps.
 */
#include "content/TerrainPieces.h"

#include <array>
#include <cmath>
#include <string>

#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"

namespace content {
namespace {

using engine::Node;
using glm::vec3;

// A piece: its models under "Meshes", dropped onto the grass top; rocks sink a touch deeper
// so that their flat bottoms never show a gap.
engine::TemplateRef Piece(std::string name, engine::MeshRef mesh,
                          std::vector<engine::MaterialRef> materials, float extraDrop = 0.0f) {
    // Mesh, materials and drop are captured by value, so the lambda does not depend on Piece's
    // parameters after Piece has returned.
    return engine::MakeTemplate(std::move(name), [mesh, materials, extraDrop](Node& root) {
        // A rock passes an extra drop of 0.02, so its models hang 0.025 + 0.02 = 0.045 below the
        // node.
        Node* meshes = ChildAt(root, "Meshes", {0, -kTerrainPieceGroundDrop - extraDrop, 0});
        AddMesh(*meshes, mesh, materials);
    });
}

// The apex is at baseY + height. Tiers should overlap: in PineTall the first spans 0.2 to 0.62 and
// the next starts at 0.43, so no gap shows between them.
struct Cone {
    float baseY, radius, height;
};
struct Ball {
    vec3 center;
    float radius;
};

// Trunk in sub-mesh 0, crown in sub-mesh 1.
engine::MeshRef PineMesh(const char* name, float trunkHeight, const std::vector<Cone>& cones) {
    MeshBuilder b;
    b.AddCylinder({0, 0, 0}, {0, trunkHeight, 0}, 0.055f, 7);
    // Everything added from here on goes to sub-mesh 1. The material lists in Build follow the
    // same order, trunk first and crown second.
    b.SetSubMesh(1);
    for (const Cone& c : cones)
        b.AddCone({0, c.baseY, 0}, {0, c.baseY + c.height, 0}, c.radius, 8);
    return b.Build(name);
}

// The trunk has to end inside the lowest ball. LeafyTall's trunk reaches 0.45, and its first ball
// begins at 0.52 - 0.25 = 0.27.
engine::MeshRef LeafyMesh(const char* name, float trunkHeight, const std::vector<Ball>& balls) {
    MeshBuilder b;
    b.AddCylinder({0, 0, 0}, {0, trunkHeight, 0}, 0.05f, 7);
    b.SetSubMesh(1);
    for (const Ball& ball : balls)
        b.AddSphere(ball.center, ball.radius, 6, 9);
    return b.Build(name);
}

// A stone: an icosahedron stretched to size, each corner pushed in or out by its own amount,
// the bottom cut flat at the ground, and every face flat-shaded so the facets read.
engine::MeshRef RockMesh(const char* name, vec3 size, const std::array<float, 12>& bumps) {
    // With the golden ratio here and ones in the other coordinate, neighbouring corners lie
    // exactly 2 apart, which the face search below relies on.
    const float phi = 1.6180340f;
    const std::array<vec3, 12> ico = {vec3(-1, phi, 0),  vec3(1, phi, 0),   vec3(-1, -phi, 0),
                                      vec3(1, -phi, 0),  vec3(0, -1, phi),  vec3(0, 1, phi),
                                      vec3(0, -1, -phi), vec3(0, 1, -phi),  vec3(phi, 0, -1),
                                      vec3(phi, 0, 1),   vec3(-phi, 0, -1), vec3(-phi, 0, 1)};
    std::array<vec3, 12> corners{};
    for (std::size_t i = 0; i < ico.size(); ++i) {
        // Size is the full extent, hence the half. For RockRound, corner 2 gets y = -0.851 * 1.1 *
        // 0.36 * 0.5 = -0.168; the lift of 0.108 leaves it at -0.06, so it is clamped to the
        // ground.
        vec3 p = glm::normalize(ico[i]) * bumps[i] * size * 0.5f;
        // The centre sits a little above the ground, so the lower corners get flattened.
        p.y = std::max(0.0f, p.y + size.y * 0.3f);
        corners[i] = p;
    }
    const vec3 centre(0, size.y * 0.3f, 0);
    MeshBuilder b;
    // Faces of the icosahedron are its triples of mutually neighbouring corners (edge 2).
    auto neighbours = [&](std::size_t a, std::size_t c) {
        // Measured on the regular solid, not on the bumped corners, whose edges differ in length.
        // The next larger distance is about 3.24, so the tolerance cannot let in a wrong pair.
        return std::abs(glm::distance(ico[a], ico[c]) - 2.0f) < 1e-3f;
    };
    // Keeping i < j < k visits each of the 220 triples once, so each of the 20 faces is found once
    // and not in several orders.
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t j = i + 1; j < 12; ++j)
            for (std::size_t k = j + 1; k < 12; ++k) {
                if (!neighbours(i, j) || !neighbours(j, k) || !neighbours(i, k)) continue;
                const vec3 a = corners[i], c1 = corners[j], c2 = corners[k];
                const vec3 cross = glm::cross(c1 - a, c2 - a);
                // Normalising a zero cross product would give NaN normals.
                if (glm::length(cross) < 1e-6f) continue;  // flattened into the ground
                vec3 n = glm::normalize(cross);
                // Index order says nothing about which side is outside, so the normal is turned to
                // point away from the lifted centre.
                if (glm::dot(n, (a + c1 + c2) / 3.0f - centre) < 0.0f) n = -n;
                b.AddTriangle(a, c1, c2, n);
            }
    return b.Build(name);
}

// A tuft: thin three-sided blades round a small ring, leaning outwards.
engine::MeshRef TuftMesh(const char* name, int blades, float height, float spread) {
    MeshBuilder b;
    for (int i = 0; i < blades; ++i) {
        // A golden-angle walk spreads the blades without a visible pattern.
        const float angle = static_cast<float>(i) * 2.3999632f;
        // Cycles through 0.3, 0.65 and 1.0 times the spread, so blades stand at three distances
        // from the middle.
        const float ring = spread * (0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f);
        const vec3 out(std::cos(angle), 0, std::sin(angle));
        const vec3 base = out * ring;
        // Successive blades get 0.7, 0.85, 1.0, 0.775 and 0.925 of the height, then the cycle
        // repeats. Its length of five does not line up with the ring's three, which hides the
        // pattern.
        const float h = height * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
        // The tip moves outwards by 0.45 of the blade's own height, so tall and short blades lean
        // at the same angle.
        const vec3 tip = base + out * (h * 0.45f) + vec3(0, h, 0);
        b.AddCone(base, tip, 0.045f, 3);
    }
    return b.Build(name);
}

TerrainPieceSet Build() {
    const auto trunk = PaletteMaterial(Palette::kTrunk, "Trunk");
    TerrainPieceSet set;
    set.trees = {
        Piece("PineTall",
              PineMesh("PineTall", 0.3f,
                       {{0.2f, 0.34f, 0.42f}, {0.43f, 0.27f, 0.36f}, {0.64f, 0.19f, 0.3f}}),
              {trunk, PaletteMaterial(Palette::kPine, "Pine")}),
        Piece("PineShort",
              PineMesh("PineShort", 0.24f, {{0.18f, 0.31f, 0.38f}, {0.4f, 0.22f, 0.32f}}),
              {trunk, PaletteMaterial(Palette::kLeafDark, "PineDark")}),
        Piece("LeafyTall",
              LeafyMesh("LeafyTall", 0.45f, {{{0, 0.52f, 0}, 0.25f}, {{0, 0.8f, 0}, 0.17f}}),
              {trunk, PaletteMaterial(Palette::kLeaf, "Leaves")}),
        Piece("LeafyBushy",
              LeafyMesh("LeafyBushy", 0.32f,
                        {{{0, 0.42f, 0}, 0.27f},
                         {{0.07f, 0.67f, 0.03f}, 0.19f},
                         {{-0.02f, 0.85f, -0.02f}, 0.11f}}),
              {trunk, PaletteMaterial(Palette::kGrassLight, "LeavesLight")}),
    };
    // The twelve factors follow the corner order of the ico table in RockMesh; 1.0 leaves a corner
    // on the plain ellipsoid.
    set.rocks = {
        Piece(
            "RockRound",
            RockMesh("RockRound", {0.5f, 0.36f, 0.44f},
                     {1.0f, 0.9f, 1.1f, 0.95f, 1.05f, 0.85f, 1.0f, 1.1f, 0.9f, 1.0f, 1.08f, 0.92f}),
            {PaletteMaterial(Palette::kRockLight, "Rock")}, 0.02f),
        Piece(
            "RockFlat",
            RockMesh("RockFlat", {0.6f, 0.26f, 0.42f},
                     {0.9f, 1.1f, 1.0f, 1.0f, 0.85f, 1.15f, 0.95f, 1.0f, 1.1f, 0.9f, 1.0f, 1.05f}),
            {PaletteMaterial(Palette::kSandDark, "RockSandy")}, 0.02f),
        Piece(
            "RockTall",
            RockMesh("RockTall", {0.36f, 0.5f, 0.34f},
                     {1.1f, 0.95f, 0.9f, 1.0f, 1.0f, 1.1f, 0.85f, 0.95f, 1.05f, 1.0f, 0.9f, 1.1f}),
            {PaletteMaterial(Palette::kRock, "RockTall")}, 0.02f),
    };
    set.grass = {
        Piece("GrassTuft", TuftMesh("GrassTuft", 7, 0.3f, 0.08f),
              {PaletteMaterial(Palette::kTuft, "Tuft")}),
        Piece("GrassTuftWide", TuftMesh("GrassTuftWide", 11, 0.24f, 0.13f),
              {PaletteMaterial(Palette::kGrassDark, "TuftDark")}),
    };
    return set;
}

}  // namespace

const TerrainPieceSet& TerrainPieces() {
    static engine::KeptBuild<TerrainPieceSet> set;
    return set.Get(Build);
}

}  // namespace content
