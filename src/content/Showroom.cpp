#include "content/Showroom.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "camera/CameraManager.h"
#include "common/InteractiveColors.h"
#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "content/PlayerTemplate.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "objects/InteractiveColorsHelper.h"

namespace content {
namespace {

using engine::Node;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPodiumHeight = 0.2f;
constexpr float kBackdropRadius = 3.6f;

void Part(Node& parent, const char* name, const MeshBuilder& mesh, vec4 color) {
    AddMesh(*ChildAt(parent, name), mesh.Build(name), {FlatMaterial(color, name)});
}

// A round floor, a curved striped backdrop behind the courier and a podium with a gold rim.
// The camera looks along +z like the board's, so the sun lights what it sees.
void BuildStage(Node& stage) {
    MeshBuilder floor;
    floor.AddLathe({{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, -0.1f}}, 48);
    Part(stage, "Floor", floor, vec4(0.98f, 0.86f, 0.72f, 1.0f));

    // Half a cylinder on the far side, in alternating pastel stripes.
    MeshBuilder stripesA, stripesB;
    constexpr int kStripes = 16;
    constexpr float kHeight = 4.5f;
    for (int i = 0; i < kStripes; ++i) {
        const float a0 = glm::radians(-90.0f + 180.0f * float(i) / kStripes);
        const float a1 = glm::radians(-90.0f + 180.0f * float(i + 1) / kStripes);
        const vec3 p0(kBackdropRadius * std::sin(a0), 0.0f, kBackdropRadius * std::cos(a0));
        const vec3 p1(kBackdropRadius * std::sin(a1), 0.0f, kBackdropRadius * std::cos(a1));
        const vec3 up(0.0f, kHeight, 0.0f);
        const vec3 inward = -glm::normalize(p0 + p1);
        (i % 2 == 0 ? stripesA : stripesB).AddQuad(p0, p1, p1 + up, p0 + up, inward);
    }
    Part(stage, "BackdropA", stripesA, vec4(0.62f, 0.80f, 0.98f, 1.0f));
    Part(stage, "BackdropB", stripesB, vec4(0.78f, 0.89f, 1.0f, 1.0f));

    MeshBuilder podium;
    podium.AddLathe({{0.0f, kPodiumHeight}, {0.66f, kPodiumHeight}}, 32);
    Part(stage, "PodiumTop", podium, vec4(1.0f, 0.97f, 0.90f, 1.0f));
    MeshBuilder side;
    side.AddLathe({{0.72f, 0.0f}, {0.72f, kPodiumHeight - 0.05f}, {0.66f, kPodiumHeight}}, 32);
    Part(stage, "PodiumSide", side, vec4(0.93f, 0.42f, 0.38f, 1.0f));
    MeshBuilder rim;
    rim.AddLathe({{0.73f, 0.04f}, {0.75f, 0.05f}, {0.75f, 0.09f}, {0.73f, 0.1f}}, 32);
    Part(stage, "PodiumRim", rim, vec4(1.0f, 0.78f, 0.16f, 1.0f));

    // A few parcels waiting at the sides, as in the courier's own depot.
    MeshBuilder boxes, tape;
    const vec3 parcels[] = {{-1.25f, 0.0f, 0.9f}, {-1.1f, 0.34f, 0.95f}, {1.3f, 0.0f, 1.1f}};
    const vec3 sizes[] = {{0.5f, 0.34f, 0.42f}, {0.36f, 0.26f, 0.3f}, {0.46f, 0.4f, 0.4f}};
    for (int i = 0; i < 3; ++i) {
        const vec3 c = parcels[i] + vec3(0.0f, sizes[i].y * 0.5f, 0.0f);
        boxes.AddBevelledBox(c, sizes[i], 0.03f);
        tape.AddBox(c + vec3(0.0f, sizes[i].y * 0.5f + 0.004f, 0.0f),
                    {0.09f, 0.008f, sizes[i].z + 0.01f});
        tape.AddBox(c - vec3(0.0f, 0.0f, sizes[i].z * 0.5f + 0.004f),
                    {0.09f, sizes[i].y + 0.01f, 0.008f});
    }
    AddMesh(*ChildAt(stage, "Parcels"), boxes.Build("Parcels"),
            {PaletteMaterial(Palette::kCardboard, "Parcels")});
    AddMesh(*ChildAt(stage, "ParcelTape"), tape.Build("ParcelTape"),
            {PaletteMaterial(Palette::kTape, "ParcelTape")});
}

}  // namespace

engine::Node* BuildShowroom(engine::Node& skins) {
    engine::Scene& scene = *skins.scene();
    // Far behind the board camera and out of its sight; the showroom camera sees no further
    // than its own stage.
    skins.SetPosition(kShowroomPosition);
    BuildStage(*ChildAt(skins, "Stage"));

    Node* courier = ChildAt(skins, "CourierModel", {0.0f, kPodiumHeight, 0.0f});
    courier->SetLocalRotation(engine::math::YawRotation(180.0f));
    BuildCourierModel(*courier,
                      InteractiveColorsHelper::GetColorByInteractiveColor(InteractiveColors::blue));
    if (Node* head = courier->Find("Meshes/Stickman/Stickman_heads_sphere"))
        if (auto* r = head->GetComponent<engine::MeshRenderer>()) r->castsBlobShadow = true;

    // The container turns about the courier; the camera stands well back at chest height and
    // looks down at the floor in front of him, so that he fills the upper half of the picture,
    // clear of the shop's panel.
    Node* container = scene.CreateNode("CameraContainer", &skins);
    Node* cameraNode = ChildAt(*container, "SkinsCamera", {0.0f, 0.9f, -6.2f});
    cameraNode->SetLocalRotation(engine::math::EulerToQuat({8.0f, 0.0f, 0.0f}));
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->fieldOfView = 34.0f;
    camera->farClipPlane = 20.0f;
    // Off until the skins menu opens.
    camera->SetEnabled(false);
    auto* manager = cameraNode->AddComponent<CameraManager>();
    manager->cameraType = CameraManager::CameraType::skins;
    manager->rotateAngles = {-30.0f, 30.0f};
    manager->rotateSpeed = 0.6f;
    return courier;
}

}  // namespace content
