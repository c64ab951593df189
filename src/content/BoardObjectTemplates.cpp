#include "content/BoardObjectTemplates.h"

#include <cmath>

#include "common/TriggerColliderType.h"
#include "content/ColorSymbols.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "level/SaveLevelObject.h"
#include "objects/GateController.h"
#include "objects/PackageController.h"
#include "objects/PaintCanController.h"
#include "objects/SwitchController.h"
#include "objects/TriggerCollider.h"

namespace content {
namespace {

using engine::Node;
using glm::vec3;
using glm::vec4;

// A colour cell the game recolours: the template starts yellow (its column is yellow in every
// row), so a yellow object, which is never written, still reads yellow.
engine::MaterialRef InteractiveMaterial(float texAtten, std::string name) {
    auto m = PaletteMaterial({Palette::kYellowUvOffset, texAtten}, std::move(name));
    m->SetColor("_BaseColor", vec4(vec3(Palette::kInteractiveShadowTint), 1.0f));
    return m;
}

// A mesh painted from a neutral swatch whatever "_uvOffset" the game writes on it: its uvs sit
// in the last column, and the clamped lookup keeps every offset there.
void SetNeutralUv(MeshBuilder& b) {
    b.SetUV({Palette::kMeshU + Palette::ColumnOffset(Palette::kColumns - 1), 0.5f});
}

// The root of a touchable object: layer, record kind, contact collider and marker, and the
// "Pulse" animation of its "Meshes".
Node& Touchable(Node& root, LevelObjectType type, TriggerColliderType trigger, vec3 colliderSize) {
    root.SetLayer(engine::Layers::kInteractive);
    root.AddComponent<SaveLevelObject>()->levelObjectType = type;
    root.AddComponent<engine::BoxCollider>(vec3(0.0f, colliderSize.y * 0.5f - 0.1f, 0.0f),
                                           colliderSize, true);
    root.AddComponent<TriggerCollider>()->triggerColliderType = trigger;
    root.AddComponent<engine::Animator>()->SetController(PulseController("Meshes"));
    return root;
}

engine::ParticleSystem* Burst(Node& node, vec4 color, int count, float speed, float life) {
    auto* ps = node.AddComponent<engine::ParticleSystem>();
    ps->main.duration = life;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(life * 0.6f, life);
    ps->main.startSpeed = engine::MinMaxCurve(speed * 0.6f, speed);
    ps->main.startSize = engine::MinMaxCurve(0.08f, 0.16f);
    ps->main.startColor = color;
    ps->main.gravityModifier = 0.4f;
    ps->main.simulationSpace = engine::ParticleSpace::World;
    ps->main.maxParticles = 64;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {engine::ParticleSystem::Burst{0.0f, engine::MinMaxCurve(float(count))}};
    ps->sizeOverLifetime.enabled = true;
    return ps;
}

// A signpost beside the pad: a wooden post and a round coloured sign that spins on a press.
void BuildSwitch(Node& root) {
    Touchable(root, LevelObjectType::interactiveSwitch, TriggerColliderType::interactiveSwitch,
              {0.5f, 1.0f, 0.5f});
    Node* meshes = ChildAt(root, "Meshes");

    MeshBuilder pad;
    SetNeutralUv(pad);
    pad.AddCylinder({0, 0.0f, 0}, {0, 0.05f, 0}, 0.3f, 20);
    pad.SetSubMesh(1);
    pad.AddCylinder({0, 0.05f, 0}, {0, 0.08f, 0}, 0.2f, 20);
    AddMesh(*ChildAt(*meshes, "Pad"), pad.Build("SwitchPad"),
            {PaletteMaterial(Palette::kDarkGrey, "SwitchPadRim"),
             PaletteMaterial(Palette::kWhite, "SwitchPadTop")});

    MeshBuilder sign;
    // Sub-mesh 0 shows the switch's colour; 1 is the wooden post.
    sign.AddCylinder({0, 0.78f, -0.04f}, {0, 0.78f, 0.04f}, 0.2f, 20);
    // The colour's symbol on both faces, the back one clear of the post's bolt.
    AddColorSymbols(sign, {0, 0.78f, -0.04f}, {0, 0, -1}, {0, 1, 0}, 0.24f);
    AddColorSymbols(sign, {0, 0.78f, 0.05f}, {0, 0, 1}, {0, 1, 0}, 0.24f);
    sign.SetSubMesh(1);
    SetNeutralUv(sign);
    sign.AddCylinder({0, 0.0f, 0}, {0, 0.6f, 0}, 0.04f, 8);
    sign.AddCylinder({0, 0.78f, 0.041f}, {0, 0.78f, 0.05f}, 0.08f, 16);
    Node* treeSign = ChildAt(*meshes, "TreeSign", {0.36f, 0.0f, 0.3f});
    AddMesh(*treeSign, sign.Build("SwitchSign"),
            {InteractiveMaterial(Palette::kCanonicalTexAtten, "SwitchSign"),
             PaletteMaterial(Palette::kWoodDark, "SwitchPost")});
    root.AddComponent<SwitchController>();
}

// Two posts with a lintel and two wings hinged on the posts; closed, the wings meet in the
// middle across the courier's way (the gate's local x).
void BuildGate(Node& root) {
    Touchable(root, LevelObjectType::gate, TriggerColliderType::gate, {0.9f, 1.3f, 0.3f});
    Node* meshes = ChildAt(root, "Meshes");
    constexpr float kHalf = 0.47f;
    constexpr float kHeight = 1.0f;

    MeshBuilder frame;
    for (float x : {-kHalf, kHalf}) {
        frame.AddBevelledBox({x, kHeight * 0.5f, 0}, {0.1f, kHeight, 0.12f}, 0.02f);
        frame.AddBevelledBox({x, 0.04f, 0}, {0.16f, 0.08f, 0.2f}, 0.02f);
    }
    frame.AddBevelledBox({0, kHeight + 0.05f, 0}, {2 * kHalf + 0.16f, 0.1f, 0.14f}, 0.03f);
    AddMesh(*ChildAt(*meshes, "GateFrame"), frame.Build("GateFrame"),
            {InteractiveMaterial(Palette::kGateTemplateTexAtten, "GateFrame")});

    const float wing = kHalf - 0.06f;
    MeshBuilder door;
    door.AddBevelledBox({wing * 0.5f, 0.42f, 0}, {wing, 0.6f, 0.06f}, 0.02f);
    door.AddBevelledBox({wing * 0.5f, 0.78f, 0}, {wing, 0.05f, 0.05f}, 0.015f);
    for (float side : {-1.0f, 1.0f})
        AddColorSymbols(door, {wing * 0.5f, 0.44f, side * 0.03f}, {0, 0, side}, {0, 1, 0}, 0.24f);
    const engine::MeshRef doorMesh = door.Build("GateDoor");
    Node* door1 = ChildAt(*meshes, "GateDoor1", {-kHalf + 0.05f, 0, 0});
    AddMesh(*door1, doorMesh, {InteractiveMaterial(Palette::kGateTemplateTexAtten, "GateDoor")});
    Node* door2 = ChildAt(*meshes, "GateDoor2", {kHalf - 0.05f, 0, 0});
    door2->SetLocalRotation(engine::math::YawRotation(GateController::kDoor2Closed));
    AddMesh(*door2, doorMesh, {InteractiveMaterial(Palette::kGateTemplateTexAtten, "GateDoor")});

    Node* effects = ChildAt(root, "ParticleSystems", {0, 0.6f, 0});
    auto* hit =
        Burst(*ChildAt(*effects, "HitSparks"), vec4(1.0f, 0.95f, 0.7f, 1.0f), 16, 3.5f, 0.5f);
    hit->shape.shapeType = engine::ParticleShape::Sphere;
    hit->shape.radius = 0.2f;
    root.AddComponent<GateController>();
}

// A tin can with a lid of paint running down one side; fireworks from the paint, a soft
// glow and a ring round the can.
void BuildPaintCan(Node& root) {
    Touchable(root, LevelObjectType::paintCan, TriggerColliderType::paintCan, {0.5f, 1.0f, 0.5f});
    Node* meshes = ChildAt(root, "Meshes");
    Node* rotate = ChildAt(*meshes, "RotateContainer");

    MeshBuilder can;
    SetNeutralUv(can);
    can.AddCylinder({0, 0.0f, 0}, {0, 0.42f, 0}, 0.2f, 20);
    can.SetSubMesh(1);
    can.AddCylinder({0, 0.4f, 0}, {0, 0.45f, 0}, 0.215f, 20, true);
    can.AddCylinder({0, 0.0f, 0}, {0, 0.03f, 0}, 0.21f, 20, true);
    AddMesh(*ChildAt(*rotate, "PaintCan"), can.Build("PaintCan"),
            {PaletteMaterial(Palette::kWhite, "PaintCanBody"),
             PaletteMaterial(Palette::kRailGrey, "PaintCanRim")});

    MeshBuilder paint;
    paint.AddCylinder({0, 0.45f, 0}, {0, 0.47f, 0}, 0.19f, 20);
    // Drips over the rim and a painted band round the can.
    paint.AddCylinder({0, 0.2f, 0}, {0, 0.3f, 0}, 0.205f, 20, false);
    for (float a : {0.0f, 1.3f, 2.9f, 4.4f}) {
        const vec3 rim(std::cos(a) * 0.205f, 0.0f, std::sin(a) * 0.205f);
        paint.AddCapsule(rim + vec3(0, 0.44f, 0), rim + vec3(0, 0.3f, 0), 0.03f, 6);
    }
    // Three labels round the can, each with the colour's symbol, so one faces the camera at
    // most moments of the spin.
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * 3.14159265f * float(i) / 3.0f;
        const vec3 out(std::sin(a), 0.0f, -std::cos(a));
        const vec3 side(std::cos(a), 0.0f, std::sin(a));
        const vec3 c = out * 0.212f + vec3(0, 0.22f, 0);
        constexpr float h = 0.125f;
        paint.AddQuad(c - side * h - vec3(0, h, 0), c + side * h - vec3(0, h, 0),
                      c + side * h + vec3(0, h, 0), c - side * h + vec3(0, h, 0), out);
        AddColorSymbols(paint, c, out, {0, 1, 0}, 0.19f);
    }
    Node* paintNode = ChildAt(*rotate, "PaintCanPaint");
    AddMesh(*paintNode, paint.Build("PaintCanPaint"),
            {InteractiveMaterial(Palette::kCanonicalTexAtten, "PaintCanPaint")});

    auto* fireworks =
        Burst(*ChildAt(*paintNode, "Fireworks", {0, 0.5f, 0}), vec4(1.0f), 14, 3.0f, 0.8f);
    fireworks->main.looping = true;
    fireworks->main.duration = 0.5f;
    fireworks->shape.shapeType = engine::ParticleShape::Cone;
    fireworks->shape.angle = 30.0f;
    fireworks->shape.radius = 0.1f;

    Node* effects = ChildAt(*meshes, "ParticleSystems");
    auto* glow =
        effects->scene()->CreateNode("Glow", effects)->AddComponent<engine::ParticleSystem>();
    glow->main.startLifetime = 1.2f;
    glow->main.startSpeed = engine::MinMaxCurve(0.2f, 0.4f);
    glow->main.startSize = engine::MinMaxCurve(0.12f, 0.22f);
    glow->main.maxParticles = 24;
    glow->emission.rateOverTime = 8.0f;
    glow->shape.shapeType = engine::ParticleShape::CircleEdge;
    glow->shape.radius = 0.26f;
    glow->shape.position = {0, 0.15f, 0};
    glow->colorOverLifetime.enabled = true;
    glow->sizeOverLifetime.enabled = true;

    auto* circle = Burst(*ChildAt(*effects, "Circle", {0, 0.05f, 0}), vec4(1.0f), 24, 1.6f, 0.5f);
    circle->main.gravityModifier = 0.0f;
    circle->main.simulationSpace = engine::ParticleSpace::Local;
    circle->shape.shapeType = engine::ParticleShape::CircleEdge;
    circle->shape.radius = 0.25f;

    root.AddComponent<PaintCanController>();
}

// A cardboard box with a strip of tape over the top and a shipping label on two sides. The
// box takes the courier's colour; tape and labels keep theirs.
void BuildPackage(Node& root) {
    Touchable(root, LevelObjectType::package, TriggerColliderType::package, {0.5f, 1.0f, 0.5f});
    Node* meshes = ChildAt(root, "Meshes");
    constexpr vec3 kSize{0.4f, 0.24f, 0.32f};
    const float cy = kSize.y * 0.5f + 0.01f;

    // Every package has the same meshes (its colour is in its materials): built once.
    static engine::KeptBuild<engine::MeshRef> boxMeshKept;
    const engine::MeshRef& boxMesh = boxMeshKept.Get([&] {
        MeshBuilder box;
        box.AddBevelledBox({0, cy, 0}, kSize, 0.025f);
        return box.Build("PackageBase");
    });
    auto boxMaterial = PaletteMaterial({Palette::kYellowUvOffset, 0.75f}, "PackageBase");
    AddMesh(*ChildAt(*meshes, "PackageBase"), boxMesh, {boxMaterial});

    static engine::KeptBuild<engine::MeshRef> tapeMeshKept;
    const engine::MeshRef& tapeMesh = tapeMeshKept.Get([&] {
        MeshBuilder tape;
        SetNeutralUv(tape);
        tape.AddBox({0, kSize.y + 0.012f, 0}, {0.08f, 0.006f, kSize.z + 0.004f});
        tape.AddBox({0, cy, kSize.z * 0.5f + 0.003f}, {0.08f, kSize.y, 0.006f});
        tape.AddBox({0, cy, -kSize.z * 0.5f - 0.003f}, {0.08f, kSize.y, 0.006f});
        // A square of tape on the top and on both ends, each with the colour's symbol.
        tape.AddBox({0, kSize.y + 0.013f, 0}, {0.21f, 0.006f, 0.21f});
        AddColorSymbols(tape, {0, kSize.y + 0.016f, 0}, {0, 1, 0}, {0, 0, 1}, 0.16f);
        for (float side : {-1.0f, 1.0f}) {
            const float z = side * (kSize.z * 0.5f + 0.007f);
            tape.AddBox({0, cy, z - side * 0.001f}, {0.2f, 0.2f, 0.004f});
            AddColorSymbols(tape, {0, cy, z + side * 0.001f}, {0, 0, side}, {0, 1, 0}, 0.15f);
        }
        return tape.Build("PackageTape");
    });
    AddMesh(*ChildAt(*meshes, "PackageTape"), tapeMesh,
            {PaletteMaterial(Palette::kTape, "PackageTape")});

    static engine::KeptBuild<engine::MeshRef> labelMeshKept;
    const engine::MeshRef& labelMesh = labelMeshKept.Get([&] {
        MeshBuilder label;
        SetNeutralUv(label);
        label.AddBox({kSize.x * 0.5f + 0.003f, cy, 0.03f}, {0.006f, 0.1f, 0.13f});
        return label.Build("ShippingLabel");
    });
    AddMesh(*ChildAt(*meshes, "ShippingLabel0"), labelMesh,
            {PaletteMaterial(Palette::kLabel, "ShippingLabel")});
    Node* label1 = ChildAt(*meshes, "ShippingLabel1");
    label1->SetLocalRotation(engine::math::YawRotation(180.0f));
    AddMesh(*label1, labelMesh, {PaletteMaterial(Palette::kLabel, "ShippingLabel")});

    root.AddComponent<PackageController>();
}

}  // namespace

void AddBoardObjectTemplates(PrefabRegistry& r) {
    r.Set("interactiveSwitch", engine::MakeTemplate("Switch", BuildSwitch));
    r.Set("gate", engine::MakeTemplate("Gate", BuildGate));
    r.Set("paintCan", engine::MakeTemplate("PaintCan", BuildPaintCan));
    r.Set("package", engine::MakeTemplate("Package", BuildPackage));
}

}  // namespace content
