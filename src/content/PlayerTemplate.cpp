#include "content/PlayerTemplate.h"

#include <memory>

#include "content/CoasterPieces.h"
#include "content/ColorSymbols.h"
#include "content/DeliveryStreet.h"
#include "content/HatTemplates.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralClips.h"
#include "player/BridgeLayer.h"
#include "player/PlankFader.h"
#include "player/PlayerController.h"
#include "player/PlayerPackageHandler.h"

namespace content {
namespace {

using engine::Node;
using glm::quat;
using glm::vec3;
namespace clips = engine::ProceduralClips;

// The figure, facing +z, feet on y = 0.
constexpr vec3 kHead{0.0f, 0.86f, 0.0f};
constexpr float kHeadRadius = kCourierHeadRadius;
constexpr vec3 kShoulderL{-0.13f, 0.63f, 0.0f};
constexpr vec3 kShoulderR{0.13f, 0.63f, 0.0f};
constexpr vec3 kHipL{-0.065f, 0.36f, 0.0f};
constexpr vec3 kHipR{0.065f, 0.36f, 0.0f};
constexpr float kArmLength = 0.27f;
constexpr float kLegLength = 0.32f;
constexpr float kLimbRadius = 0.035f;

const quat kRest(1.0f, 0.0f, 0.0f, 0.0f);
const vec3 kPitch(1.0f, 0.0f, 0.0f);  // limbs swing forward and back about x
const vec3 kRoll(0.0f, 0.0f, 1.0f);   // arms lift sideways about z

quat Turn(vec3 axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

engine::AnimatorController::Clip HoldAt(const char* path, vec3 p, quat q = quat(1, 0, 0, 0)) {
    return clips::Hold(path, p, q, vec3(1.0f));
}

// Every state first puts all seven parts in its base pose, so none keeps a limb where the
// previous state left it; the moving clips that follow change only what they animate.
engine::AnimatorController::Clip Pose(quat root, quat armL, quat armR, quat legL, quat legR,
                                      quat body = quat(1, 0, 0, 0)) {
    return clips::Combine({
        HoldAt("", vec3(0.0f), root),
        HoldAt("Stickman_heads_sphere", kHead),
        HoldAt("Body", vec3(0.0f), body),
        HoldAt("ArmL", kShoulderL, armL),
        HoldAt("ArmR", kShoulderR, armR),
        HoldAt("LegL", kHipL, legL),
        HoldAt("LegR", kHipR, legR),
    });
}

engine::AnimatorController::Clip Idle() {
    const quat armL = Turn(kRoll, -8.0f), armR = Turn(kRoll, 8.0f);
    return clips::Combine({
        Pose(kRest, armL, armR, kRest, kRest),
        clips::Bob("", vec3(0.0f), 0.015f, 1.6f),
        clips::Swing("ArmL", armL, kPitch, 4.0f, 1.6f),
        clips::Swing("ArmR", armR, kPitch, 4.0f, 1.6f, 0.5f),
    });
}

// A brisk walk: legs and arms swing in opposition, the body dips twice per stride.
engine::AnimatorController::Clip Walk() {
    constexpr float kStride = 0.4f;
    const quat armL = Turn(kRoll, -6.0f), armR = Turn(kRoll, 6.0f);
    return clips::Combine({
        Pose(kRest, armL, armR, kRest, kRest, Turn(kPitch, 6.0f)),
        clips::Bob("", vec3(0.0f), 0.045f, kStride * 0.5f),
        clips::Swing("LegL", kRest, kPitch, 38.0f, kStride, 0.0f),
        clips::Swing("LegR", kRest, kPitch, 38.0f, kStride, 0.5f),
        clips::Swing("ArmL", armL, kPitch, 34.0f, kStride, 0.5f),
        clips::Swing("ArmR", armR, kPitch, 34.0f, kStride, 0.0f),
    });
}

// The hop back from a gate: knees tucked, arms flung up and out, leaning back.
engine::AnimatorController::Clip Hop() {
    return Pose(Turn(kPitch, -12.0f), Turn(kRoll, -140.0f), Turn(kRoll, 140.0f),
                Turn(kPitch, -50.0f), Turn(kPitch, 30.0f));
}

// A happy dance: turning on the spot, head bobbing, arms waving high, legs kicking. The arms
// wave out wide, clear of the head and of the widest hat.
engine::AnimatorController::Clip Dance() {
    constexpr float kBeat = 0.32f;
    const quat armL = Turn(kRoll, -128.0f), armR = Turn(kRoll, 128.0f);
    const quat legL = Turn(kRoll, -10.0f), legR = Turn(kRoll, 10.0f);
    return clips::Combine({
        Pose(kRest, armL, armR, legL, legR),
        clips::Spin("", kRest, vec3(0, 1, 0), 180.0f),
        clips::Bob("Stickman_heads_sphere", kHead, 0.05f, kBeat),
        clips::Swing("ArmL", armL, kRoll, 14.0f, kBeat * 2.0f, 0.0f),
        clips::Swing("ArmR", armR, kRoll, 14.0f, kBeat * 2.0f, 0.0f),
        clips::Swing("LegL", legL, kPitch, 25.0f, kBeat * 2.0f, 0.0f),
        clips::Swing("LegR", legR, kPitch, 25.0f, kBeat * 2.0f, 0.5f),
    });
}

// The figure under "Meshes"/"Stickman"; returns the head's hat container.
Node* BuildFigure(Node& stickman, glm::vec4 headColor = glm::vec4(1.0f)) {
    const auto limbMaterial = PaletteMaterial(Palette::kNearBlack, "StickmanLimbs");
    const auto bodyMaterial = PaletteMaterial(Palette::kWhite, "StickmanBody");

    // Every figure (the courier, the showroom's) has the same meshes: built once.
    static const engine::MeshRef headMesh = [] {
        MeshBuilder head;
        head.AddSphere(vec3(0.0f), kHeadRadius, 10, 16);
        return head.Build("StickmanHead");
    }();
    Node* headNode = ChildAt(stickman, "Stickman_heads_sphere", kHead);
    AddMesh(*headNode, headMesh, {FlatMaterial(headColor, "StickmanHead")});
    headNode->GetComponent<engine::MeshRenderer>()->castsBlobShadow = true;
    // At the head's centre: the hat moves with the head in every pose.
    Node* hatContainer = ChildAt(*headNode, "HatContainer");

    static const engine::MeshRef bodyMesh = [] {
        MeshBuilder body;
        body.AddCapsule({0, 0.42f, 0}, {0, 0.6f, 0}, 0.1f, 12);
        return body.Build("StickmanBody");
    }();
    AddMesh(*ChildAt(stickman, "Body"), bodyMesh, {bodyMaterial});

    static const engine::MeshRef armMesh = [] {
        MeshBuilder arm;
        arm.AddCapsule(vec3(0.0f), {0, -kArmLength, 0}, kLimbRadius, 8);
        return arm.Build("StickmanArm");
    }();
    AddMesh(*ChildAt(stickman, "ArmL", kShoulderL), armMesh, {limbMaterial});
    AddMesh(*ChildAt(stickman, "ArmR", kShoulderR), armMesh, {limbMaterial});

    static const engine::MeshRef legMesh = [] {
        MeshBuilder leg;
        leg.AddCapsule(vec3(0.0f), {0, -kLegLength + kLimbRadius, 0}, kLimbRadius + 0.005f, 8);
        return leg.Build("StickmanLeg");
    }();
    AddMesh(*ChildAt(stickman, "LegL", kHipL), legMesh, {limbMaterial});
    AddMesh(*ChildAt(stickman, "LegR", kHipR), legMesh, {limbMaterial});
    return hatContainer;
}

// A badge on his chest and his back: a disc of his colour with its symbol, so that a
// player who cannot tell the colours apart still knows which gates open for him. The game
// writes his colour's column on it; the template's column is yellow.
void BuildColorBadge(Node& body) {
    static const engine::MeshRef badgeMesh = [] {
        MeshBuilder badge;
        for (float side : {-1.0f, 1.0f}) {
            const vec3 centre(0.0f, 0.52f, side * 0.105f);
            const vec3 out(0.0f, 0.0f, side);
            badge.SetUV({Palette::kMeshU, 0.5f});
            AddSymbolShape(badge, ColorSymbol::disc, centre, out, {0, 1, 0}, 0.27f);
            AddColorSymbols(badge, centre + out * 0.001f, out, {0, 1, 0}, 0.15f);
        }
        return badge.Build("CourierBadge");
    }();
    auto badgeMaterial =
        PaletteMaterial({Palette::kYellowUvOffset, Palette::kCanonicalTexAtten}, "CourierBadge");
    badgeMaterial->SetColor("_BaseColor", glm::vec4(vec3(Palette::kInteractiveShadowTint), 1.0f));
    AddMesh(*ChildAt(body, "ColorBadge"), badgeMesh, {badgeMaterial});
}

void BuildPaintRing(Node& meshes) {
    Node* rotating = ChildAt(meshes, "RotatingParticles");
    auto* ps = ChildAt(*rotating, "ChangeColor")->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 0.6f;
    ps->main.startSize = engine::MinMaxCurve(0.08f, 0.14f);
    ps->main.maxParticles = 48;
    ps->emission.rateOverTime = 60.0f;
    ps->shape.shapeType = engine::ParticleShape::CircleEdge;
    ps->shape.radius = 0.35f;
    ps->shape.position = {0, 0.5f, 0};
    ps->sizeOverLifetime.enabled = true;
}

void BuildPlayer(Node& root) {
    root.SetTag("Player");
    Node* meshes = ChildAt(root, "Meshes");
    Node* stickman = ChildAt(*meshes, "Stickman");
    Node* hatContainer = BuildFigure(*stickman);
    BuildColorBadge(*stickman->FindChild("Body"));
    stickman->AddComponent<engine::Animator>()->SetController(CourierAnimatorController());
    BuildPaintRing(*meshes);
    // On his back, turning with him. The stack keeps a fixed quarter turn (-90 about the
    // vertical) on its mount, which the mount's own quarter turn undoes, so the sway's tilt
    // about x leans the stack back and forth.
    Node* mount = ChildAt(*meshes, "PackageMount", {0.0f, 0.4f, -0.27f});
    mount->SetLocalRotation(engine::math::YawRotation(90.0f));
    Node* packages = ChildAt(*mount, "PackageContainer");
    packages->SetLocalRotation(engine::math::YawRotation(-90.0f));

    root.AddComponent<PlayerController>();
    auto* handler = root.AddComponent<PlayerPackageHandler>();
    handler->packageContainer = packages;
    // The courier's node pitches and rolls with the track on a ride; the stack lags behind.
    handler->rotationRef = &root;
    handler->rotClamp = {12.0f, 0.0f, 8.0f};
    handler->packagePickupPS = engine::MakeTemplate("PackagePickup", BuildPackagePickupEffect);
    auto* bridges = root.AddComponent<BridgeLayer>();
    bridges->bridgePlank = engine::MakeTemplate("BridgePlank", BuildBridgePlank);
    bridges->plankPSPrefab = engine::MakeTemplate("PlankSparks", BuildPlankSparks);
    root.AddComponent<PlankFader>();
    AddHatHandler(root, *hatContainer);
}

}  // namespace

engine::AnimatorControllerRef CourierAnimatorController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState(AnimState("Idle", Idle(), 1.6f, "Idle"));
    c->AddState(AnimState("Moving", Walk(), 0.4f, "Moving"));
    c->AddState(AnimState("JumpBack", Hop(), 0.32f, "JumpBack", false));
    c->AddState(AnimState("Dance", Dance(), 0.64f, "Dance"));
    c->SetDefaultState("Idle");
    return c;
}

void BuildCourierModel(Node& root, glm::vec4 headColor) {
    Node* stickman = ChildAt(*ChildAt(root, "Meshes"), "Stickman");
    Node* hatContainer = BuildFigure(*stickman, headColor);
    stickman->AddComponent<engine::Animator>()->SetController(CourierAnimatorController());
    AddHatHandler(root, *hatContainer);
}

void AddPlayerTemplate(PrefabRegistry& r) {
    r.Set("player", engine::MakeTemplate("Player", BuildPlayer));
}

}  // namespace content
