/*
 * Assembles the delivery scene as a node tree under a given root: a row of walkable tiles along
 * +z, an island beneath them, houses alternating left and right, lamps, and a lighthouse past the
 * far end. Meshes are built from constants alone and held in function statics, so they are shared
 * between streets, while nodes and material lists are set up for each one. Particle systems and
 * the house animation are only prepared here; the systems don't play on awake, so other code has
 * to start them. A separate function sets up the package pickup burst on its own node.
 */
#include "content/DeliveryStreet.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralClips.h"
#include "objects/InteractiveColorsHelper.h"

namespace content {
namespace {

using engine::Node;
using glm::vec3;

constexpr float kHouseX = 2.6f;         // house centres either side of the street
constexpr float kDoorstepInset = 1.3f;  // from the house centre towards the street
constexpr float kPi = 3.14159265f;

// Creates the node in the parent's own scene, so the parent must already belong to one.
Node* Child(Node& parent, const std::string& name) {
    return parent.scene()->CreateNode(name, &parent);
}

// A cobbled street slab, top at the node's y, a touch paler than the board's sand.
engine::MeshRef StreetTileMesh() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        // Centred at -0.15 and 0.3 tall, so the top is at 0. The 0.98 width leaves a 0.02 joint
        // between tiles placed one unit apart.
        b.AddBevelledBox({0, -0.15f, 0}, {0.98f, 0.3f, 0.98f}, 0.04f, 1);
        return b.Build("StreetTile");
    });
    return mesh;
}

// A cone with its base at y0 and tip at y1, flat-shaded.
void AddCone(MeshBuilder& b, vec3 base, float radius, float height, int segments) {
    const vec3 tip = base + vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const vec3 p0 = base + radius * vec3(std::cos(a0), 0, std::sin(a0));
        const vec3 p1 = base + radius * vec3(std::cos(a1), 0, std::sin(a1));
        // The cross product may point into the cone, so it is flipped when it looks back towards
        // the axis. With a positive height, p0 on +x and p1 towards +z, it comes out pointing to
        // -x and the flip turns it outward.
        const vec3 n = glm::normalize(glm::cross(p1 - p0, tip - p0));
        b.AddTriangle(p0, p1, tip, glm::dot(n, p0 - base) < 0.0f ? -n : n);
        b.AddTriangle(p0, p1, base, vec3(0, -1, 0));
    }
}

// These values number both the sub-meshes in HouseMesh and the material slots in BuildHouse, so
// the two stay matched. kPartCount sizes the material list and must stay last.
enum HousePart { kWalls, kRoof, kStone, kDoor, kFrames, kGlass, kChimney, kPartCount };

// A little house facing +x: pastel walls, a red gable roof running along z, a door and
// windows on the street side, a chimney.
engine::MeshRef HouseMesh() {
    // The builder lambda takes nothing from outside, so every house has the same geometry. What
    // differs per house, such as wall colour and facing, has to come from materials and nodes.
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        b.SetSubMesh(kStone);
        b.AddBox({0, 0.05f, 0}, {1.95f, 0.1f, 2.05f});
        b.AddBox({1.07f, 0.04f, 0}, {0.3f, 0.08f, 0.62f});
        b.SetSubMesh(kWalls);
        b.AddBevelledBox({0, 0.8f, 0}, {1.8f, 1.4f, 1.9f}, 0.05f);
        // Closes the gable between the wall top at 1.5 and a peak at 2.2, which stays below the
        // roof's ridge line at 2.28. The sign of z also makes each normal face away from the
        // house.
        for (float z : {-0.95f, 0.95f})
            b.AddTriangle({-0.9f, 1.5f, z}, {0.9f, 1.5f, z}, {0, 2.2f, z}, {0, 0, z});
        b.SetSubMesh(kRoof);
        // Each roof half falls 0.78 over 1.1, which gives a slope length of about 1.35 and a tilt
        // of about 35 degrees. The slab is centred halfway down, at x 0.55 and y 1.89, and its
        // extra 0.12 of length makes the halves meet over the ridge and hang past the eaves.
        const float run = 1.1f, rise = 0.78f;
        const float slope = std::sqrt(run * run + rise * rise);
        const float angle = std::atan2(rise, run);
        for (float side : {-1.0f, 1.0f}) {
            glm::mat4 m =
                glm::translate(glm::mat4(1.0f), {side * run * 0.5f, 1.5f + rise * 0.5f, 0});
            m = glm::rotate(m, -side * angle, vec3(0, 0, 1));
            b.SetTransform(m);
            b.AddBevelledBox({0, 0.05f, 0}, {slope + 0.12f, 0.1f, 2.25f}, 0.03f);
        }
        // Without this reset the chimney, door and windows would be placed in the tilted space of
        // the last roof half.
        b.SetTransform(glm::mat4(1.0f));
        b.SetSubMesh(kChimney);
        b.AddBox({-0.45f, 2.05f, 0.55f}, {0.24f, 0.7f, 0.24f});
        b.SetSubMesh(kDoor);
        b.AddBox({0.91f, 0.5f, 0}, {0.05f, 0.8f, 0.46f});
        b.SetSubMesh(kFrames);
        for (float z : {-0.58f, 0.58f})
            b.AddBox({0.91f, 0.98f, z}, {0.04f, 0.42f, 0.42f});
        for (float z : {-0.96f, 0.96f})
            b.AddBox({0.1f, 0.98f, z}, {0.5f, 0.42f, 0.04f});
        b.SetSubMesh(kGlass);
        // The panes reach x 0.945 and the frames only 0.93, so the glass stands 0.015 proud and is
        // not hidden. Being 0.32 wide against 0.42, it leaves a 0.05 border of frame all round.
        for (float z : {-0.58f, 0.58f})
            b.AddBox({0.935f, 0.98f, z}, {0.02f, 0.32f, 0.32f});
        for (float z : {-0.98f, 0.98f})
            b.AddBox({0.1f, 0.98f, z}, {0.4f, 0.32f, 0.02f});
        return b.Build("House");
    });
    return mesh;
}

engine::AnimatorControllerRef HouseAnimator() {
    // Both clips address a node by the name "Meshes", which must match the child made in
    // BuildHouse. The idle clip holds that node at zero offset, no rotation and unit scale, so any
    // lasting placement belongs on another node.
    static engine::KeptBuild<engine::AnimatorControllerRef> controllerKept;
    const engine::AnimatorControllerRef& controller = controllerKept.Get([] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState(
            {"Idle",
             engine::ProceduralClips::Hold("Meshes", vec3(0), glm::quat(1, 0, 0, 0), vec3(1)), true,
             1.0f, "", ""});
        // A squash-and-stretch hop of the house as the package lands.
        c->AddState({"Pulse", engine::ProceduralClips::PulseScale("Meshes", vec3(1), 0.14f, 0.33f),
                     true, 0.33f, "Pulse", ""});
        c->SetDefaultState("Idle");
        return c;
    });
    return controller;
}

void BuildCoinExplosion(Node& node) {
    auto* ps = node.AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.8f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.7f, 1.1f);
    ps->main.startSpeed = engine::MinMaxCurve(3.0f, 5.0f);
    ps->main.startSize = engine::MinMaxCurve(0.12f, 0.2f);
    ps->main.startColor = engine::MinMaxGradient(glm::vec4(1.0f, 0.84f, 0.2f, 1.0f),
                                                 glm::vec4(1.0f, 0.95f, 0.55f, 1.0f));
    ps->main.gravityModifier = 0.9f;
    ps->main.simulationSpace = engine::ParticleSpace::World;
    ps->main.maxParticles = 48;
    // With no steady rate, all coins come from the single burst. The cap of 48 leaves room for two
    // full bursts of 24 at once.
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts = {engine::ParticleSystem::Burst{0.0f, engine::MinMaxCurve(16.0f, 24.0f)}};
    ps->shape.shapeType = engine::ParticleShape::Cone;
    ps->shape.angle = 30.0f;
    ps->shape.radius = 0.3f;
    ps->sizeOverLifetime.enabled = true;
    ps->renderer.blend = engine::BlendMode::Alpha;
}

void BuildHouse(Node& house, int index) {
    static constexpr std::array<Palette::Swatch, 4> kPastels = {
        Palette::kPastelPink, Palette::kPastelMint, Palette::kPastelBlue, Palette::kPastelYellow};
    // Even houses stand on the left at -x and odd ones on the right. The house node itself is
    // never turned, so its children's offsets use side to point towards the street.
    const float side = index % 2 == 0 ? -1.0f : 1.0f;
    house.SetLocalPosition({side * kHouseX, 0, StreetHouseZ(index)});
    Node* meshes = Child(house, "Meshes");
    // The half turn goes on this inner node because the idle clip holds "Meshes" at no rotation.
    Node* model = Child(*meshes, "Model");
    // The model faces +x; houses on the right of the street turn round to face it.
    if (side > 0.0f) model->SetLocalRotation(engine::math::YawRotation(180.0f));
    std::vector<engine::MaterialRef> mats(kPartCount);
    mats[kWalls] =
        PaletteMaterial(kPastels[static_cast<std::size_t>(index) % kPastels.size()], "Walls");
    mats[kRoof] = PaletteMaterial(Palette::kRoofRed, "Roof");
    mats[kStone] = PaletteMaterial(Palette::kRockLight, "Stone");
    mats[kDoor] = PaletteMaterial(Palette::kWoodDark, "Door");
    mats[kFrames] = PaletteMaterial(Palette::kWhite, "Frames");
    mats[kGlass] = PaletteMaterial(Palette::kSeaShallow, "Glass");
    mats[kChimney] = PaletteMaterial(Palette::kStripeRed, "Chimney");
    AddMesh(*model, HouseMesh(), std::move(mats));
    // The renderer is fetched from the node that AddMesh has just filled, so this has to come
    // after it.
    model->GetComponent<engine::MeshRenderer>()->castsBlobShadow = true;

    Node* target = Child(house, "ThrowTarget");
    // Moves back towards the street on either side: for house 0 the x is -2.6 + 1.3 = -1.3, for
    // house 1 it is +1.3. The coins below use the same spot, 0.6 higher.
    target->SetLocalPosition({-side * kDoorstepInset, 0, 0});
    Node* coins = Child(house, "CoinExplosion");
    coins->SetLocalPosition({-side * kDoorstepInset, 0.6f, 0});
    BuildCoinExplosion(*coins);
    // The animator sits on the house node, the parent of the "Meshes" node that its clips name.
    house.AddComponent<engine::Animator>()->SetController(HouseAnimator());
}

// Street lamps between the houses, on the side opposite the nearest house.
void BuildLamps(Node& root) {
    // Poles and lamps of every street are the same two meshes.
    static engine::KeptBuild<std::array<engine::MeshRef, 2>> meshesKept;
    const std::array<engine::MeshRef, 2>& meshes = meshesKept.Get([] {
        MeshBuilder poles, lamps;
        // One step per pair of houses, each adding a lamp on both sides. A last house without a
        // partner adds none: five houses give steps 0 and 2, so four lamps.
        for (int i = 0; i + 1 < kStreetHouses; i += 2) {
            for (float side : {-1.0f, 1.0f}) {
                const float z = StreetHouseZ(i) + (side < 0 ? 0.8f : 2.4f);
                const float x = side * 0.85f;
                poles.AddCylinder({x, 0, z}, {x, 1.5f, z}, 0.04f, 6, true);
                // The lamp's underside is at 1.49, just below the pole's top at 1.5, so no gap
                // shows between them.
                lamps.AddBevelledBox({x, 1.6f, z}, {0.18f, 0.22f, 0.18f}, 0.03f);
            }
        }
        return std::array<engine::MeshRef, 2>{poles.Build("LampPoles"), lamps.Build("Lamps")};
    });
    Node* node = Child(root, "Lamps");
    Node* poleNode = Child(*node, "Poles");
    AddMesh(*poleNode, meshes[0], {PaletteMaterial(Palette::kDarkGrey, "Pole")});
    Node* lampNode = Child(*node, "Lights");
    auto glow = PaletteMaterial(Palette::kPastelYellow, "Lamp");
    // Unlit keeps the lamps at their full colour whatever the scene's lighting.
    glow->SetShader("Unlit");
    AddMesh(*lampNode, meshes[1], {glow});
}

void BuildConfetti(Node& node, glm::vec4 color) {
    auto* ps = node.AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1.5f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(1.6f, 2.6f);
    // A fountain that stays in view of the dancing courier: out of the gallery and down.
    ps->main.startSpeed = engine::MinMaxCurve(2.5f, 4.5f);
    ps->main.startSize = engine::MinMaxCurve(0.16f, 0.28f);
    ps->main.startColor = color;
    ps->main.gravityModifier = 0.45f;
    ps->main.simulationSpace = engine::ParticleSpace::World;
    // Three bursts of at most 20 make 60, and the shortest life of 1.6 s outlasts the 0.7 s
    // between the first and last burst. All of them can be alive together, so raising the burst
    // size or count needs a higher cap.
    ps->main.maxParticles = 60;
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts = {
        engine::ParticleSystem::Burst{0.0f, engine::MinMaxCurve(14.0f, 20.0f), 3, 0.35f}};
    ps->shape.shapeType = engine::ParticleShape::Cone;
    ps->shape.angle = 60.0f;
    ps->shape.radius = 0.4f;
    ps->colorOverLifetime.enabled = true;
    ps->renderer.blend = engine::BlendMode::Alpha;
}

void BuildBeacon(Node& node) {
    auto* ps = node.AddComponent<engine::ParticleSystem>();
    ps->main.duration = 3.0f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.6f, 1.0f);
    ps->main.startSpeed = engine::MinMaxCurve(1.0f, 2.0f);
    ps->main.startSize = engine::MinMaxCurve(0.15f, 0.3f);
    ps->main.startColor = glm::vec4(1.0f, 0.95f, 0.6f, 1.0f);
    ps->main.simulationSpace = engine::ParticleSpace::World;
    // At 25 a second for 3 s at most 75 particles are emitted, so the cap is not reached in one
    // run.
    ps->main.maxParticles = 80;
    ps->emission.rateOverTime = engine::MinMaxCurve(25.0f);
    ps->shape.shapeType = engine::ParticleShape::Sphere;
    ps->shape.radius = 0.5f;
    ps->sizeOverLifetime.enabled = true;
    ps->renderer.blend = engine::BlendMode::Additive;
}

// A red-and-white striped tower on a rock at the end of the street, with a glowing lamp room.
void BuildLightHouse(Node& lightHouse) {
    // kBase is the top of the rock and kTop the top of the striped shaft. The rail, lamp, roof,
    // confetti and beacon are all placed from kTop, so a change of height carries them along.
    constexpr float kBase = 0.5f, kTop = 3.7f;
    // The tower and its lamp room, the same meshes for every street.
    static engine::KeptBuild<std::array<engine::MeshRef, 2>> meshesKept;
    const std::array<engine::MeshRef, 2>& meshes = meshesKept.Get([] {
        constexpr int kBands = 6;
        MeshBuilder b;
        b.SetSubMesh(0);
        b.AddBevelledBox({0, 0.25f, 0}, {2.6f, 0.5f, 2.6f}, 0.25f);
        b.AddBevelledBox({0.4f, 0.15f, -0.9f}, {1.2f, 0.3f, 1.0f}, 0.15f);
        for (int i = 0; i < kBands; ++i) {
            const float t0 = static_cast<float>(i) / kBands,
                        t1 = static_cast<float>(i + 1) / kBands;
            // Bands alternate from red at the bottom to white at the top, as kBands is even.
            b.SetSubMesh(i % 2 == 0 ? 1 : 2);
            // Each band is a straight cylinder with the radius of its middle, so the tower narrows
            // in steps: about 0.83 for the lowest band and 0.65 for the highest.
            b.AddCylinder({0, kBase + (kTop - kBase) * t0, 0}, {0, kBase + (kTop - kBase) * t1, 0},
                          0.85f - 0.22f * (t0 + t1) * 0.5f, 16, true);
        }
        b.SetSubMesh(3);
        b.AddCylinder({0, kTop, 0}, {0, kTop + 0.12f, 0}, 0.82f, 16, true);
        b.AddCylinder({0, kTop + 0.8f, 0}, {0, kTop + 0.88f, 0}, 0.6f, 16, true);
        // Goes back to the stripe's sub-mesh so that the roof cone shares its red material.
        b.SetSubMesh(1);
        AddCone(b, {0, kTop + 0.88f, 0}, 0.62f, 0.7f, 16);
        b.SetSubMesh(4);
        b.AddBox({0, kBase + 0.4f, -0.62f}, {0.4f, 0.8f, 0.12f});
        // The lamp room is a mesh of its own so that it can sit on a separate node with the unlit
        // material. It fills the space from the rail's top at 3.82 to the roof plate at 4.5.
        MeshBuilder lamp;
        lamp.AddCylinder({0, kTop + 0.12f, 0}, {0, kTop + 0.8f, 0}, 0.45f, 16, false);
        return std::array<engine::MeshRef, 2>{b.Build("LightHouse"), lamp.Build("LightHouseLamp")};
    });
    Node* meshesNode = Child(lightHouse, "Meshes");
    // The list order must follow the sub-mesh numbers 0 to 4 used while building the tower.
    AddMesh(
        *meshesNode, meshes[0],
        {PaletteMaterial(Palette::kRock, "Rock"), PaletteMaterial(Palette::kStripeRed, "Stripe"),
         PaletteMaterial(Palette::kWhite, "White"), PaletteMaterial(Palette::kDarkGrey, "Rail"),
         PaletteMaterial(Palette::kWoodDark, "Door")});
    meshesNode->GetComponent<engine::MeshRenderer>()->castsBlobShadow = true;
    // The lamp room glows whatever the light.
    auto glow = PaletteMaterial(Palette::kPastelYellow, "Lamp");
    glow->SetShader("Unlit");
    AddMesh(*Child(*meshesNode, "Lamp"), meshes[1], {glow});

    Node* effects = Child(lightHouse, "ParticleSystems");
    // The loop counter is both the name's suffix and the colour's enum value, so "Confetti2"
    // bursts in the colour with value 2.
    for (int c = 0; c < 5; ++c) {
        Node* confetti = Child(*effects, "Confetti" + std::to_string(c));
        confetti->SetLocalPosition({0, kTop + 0.5f, 0});
        BuildConfetti(*confetti, InteractiveColorsHelper::GetColorByInteractiveColor(
                                     static_cast<InteractiveColors>(c)));
    }
    Node* beacon = Child(*effects, "Beacon");
    beacon->SetLocalPosition({0, kTop + 0.45f, 0});
    BuildBeacon(*beacon);
}

}  // namespace

void BuildDeliveryStreet(Node& root) {
    Node* street = Child(root, "Street");
    // One pair of materials is made before the loop and shared by all tiles of this street.
    auto top = PaletteMaterial(Palette::kSandLight, "StreetTop");
    auto side = PaletteMaterial(Palette::kSandDark, "StreetSide");
    for (int k = 0; k < kStreetTiles; ++k) {
        Node* tile = Child(*street, "StreetTile" + std::to_string(k));
        tile->SetTag("WalkableCube");
        tile->SetLocalPosition({0, 0, static_cast<float>(k)});
        AddMesh(*tile, StreetTileMesh(), {side, top});
    }

    // The island the street stands on: grass either side, down to the beach.
    static engine::KeptBuild<std::array<engine::MeshRef, 2>> islandKept;
    const std::array<engine::MeshRef, 2>& island = islandKept.Get([] {
        MeshBuilder ground;
        const float length = static_cast<float>(kStreetTiles) + 6.0f;
        // The ground starts at z -0.5, level with the near edge of the first tile's cell, and runs
        // 6 units past the last cell to leave room for the lighthouse. With 10 tiles it spans -0.5
        // to 15.5. Its top is at -0.05, a little under the street's, so the two surfaces don't
        // coincide.
        ground.AddBevelledBox({0, -0.2f, length * 0.5f - 0.5f}, {11.0f, 0.3f, length}, 0.1f, 1);
        MeshBuilder beach;
        // The beach is wider by 0.7 on each side and longer at both ends, so a rim of it shows.
        // Its top at -0.25 lies above the ground's underside at -0.35, which leaves no gap between
        // them.
        beach.AddBevelledBox({0, -0.45f, length * 0.5f - 0.2f}, {12.4f, 0.4f, length + 1.2f}, 0.3f);
        return std::array<engine::MeshRef, 2>{ground.Build("StreetGround"),
                                              beach.Build("StreetBeach")};
    });
    Node* groundNode = Child(root, "Ground");
    AddMesh(*groundNode, island[0],
            {PaletteMaterial(Palette::kGrassSide, "GrassSide"),
             PaletteMaterial(Palette::kGrassTop, "Grass")});
    AddMesh(*Child(*groundNode, "Beach"), island[1], {PaletteMaterial(Palette::kBeach, "Beach")});

    Node* houses = Child(root, "Houses");
    // The index alone decides a house's side, its place along the street and its wall colour.
    for (int i = 0; i < kStreetHouses; ++i)
        BuildHouse(*Child(*houses, "House" + std::to_string(i)), i);
    BuildLamps(root);

    Node* lightHouse = Child(root, "LightHouse");
    // Far enough past the last tile that the rock at the tower's foot, which reaches 1.4 back
    // towards the street, stays clear of it.
    lightHouse->SetLocalPosition({0, 0, static_cast<float>(kStreetTiles) + 1.5f});
    BuildLightHouse(*lightHouse);
}

// Puts the particle system on the node passed in, with no child of its own. The burst of at most
// 14 stays under the cap of 24, and world space leaves particles behind if the node moves after
// they are emitted.
void BuildPackagePickupEffect(Node& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.3f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    // Long enough to reach the bar: 0.33 s of burst, then about 0.67 s of flight.
    ps->main.startLifetime = engine::MinMaxCurve(2.5f, 3.0f);
    ps->main.startSpeed = engine::MinMaxCurve(1.0f, 2.2f);
    ps->main.startSize = engine::MinMaxCurve(0.14f, 0.24f);
    ps->main.startColor = engine::MinMaxGradient(glm::vec4(1.0f, 0.9f, 0.35f, 1.0f),
                                                 glm::vec4(1.0f, 1.0f, 0.85f, 1.0f));
    ps->main.simulationSpace = engine::ParticleSpace::World;
    ps->main.maxParticles = 24;
    ps->emission.rateOverTime = engine::MinMaxCurve(0.0f);
    ps->emission.bursts = {engine::ParticleSystem::Burst{0.0f, engine::MinMaxCurve(10.0f, 14.0f)}};
    ps->shape.shapeType = engine::ParticleShape::Sphere;
    ps->shape.radius = 0.25f;
    ps->renderer.blend = engine::BlendMode::Additive;
}

}  // namespace content
