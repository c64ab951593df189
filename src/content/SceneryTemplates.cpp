/*
 * Builds the water tile, seagull and windmill templates out of simple shapes. Each kind has mesh
 * functions, which make the geometry, and a Build function, which hangs the meshes on child nodes
 * and adds the components that drive them. The order of sub-meshes in a mesh function must match
 * the order of materials its Build function passes to AddMesh. Marked wraps each Build function in
 * a template that also tags the root with its level object type.
 */
#include "content/SceneryTemplates.h"

#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/MeshBuilder.h"
#include "content/MeshNodes.h"
#include "content/Palette.h"
#include "content/PrefabRegistry.h"
#include "engine/core/KeptBuilds.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/ProceduralClips.h"
#include "level/SaveLevelObject.h"
#include "objects/SeagullController.h"
#include "objects/WaterHighlight.h"
#include "objects/WaterTileController.h"
#include "objects/WindmillController.h"

namespace content {
namespace {

using engine::Node;
using glm::vec3;

// The box is centred at y = -0.05 and 0.1 high, so its top face lies at y = 0 of the node that
// carries it.
engine::MeshRef WaterSlab() {
    // The holder is static, so calls share it. The mesh reference is returned by value, so AddMesh
    // moves from the caller's copy and leaves the kept one intact.
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        b.AddBox({0, -0.05f, 0}, {1.0f, 0.1f, 1.0f});
        return b.Build("WaterTile");
    });
    return mesh;
}

// Three soft glints a hair above the surface, long across the tile as ripples seen from
// behind.
engine::MeshRef WaterGlint() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        const vec3 up(0, 1, 0);
        const float strips[3][3] = {{-0.32f, 0.10f, -0.28f},
                                    {-0.05f, 0.35f, 0.02f},
                                    {-0.25f, 0.05f, 0.30f}};  // x from, x to, z
        // Each strip is 0.08 deep around its z: the first covers x -0.32 to 0.10 and z -0.32 to
        // -0.24. The height of 0.005 keeps the quads from coinciding with the slab's top face.
        for (const auto& s : strips)
            b.AddQuad({s[0], 0.005f, s[2] - 0.04f}, {s[1], 0.005f, s[2] - 0.04f},
                      {s[1], 0.005f, s[2] + 0.04f}, {s[0], 0.005f, s[2] + 0.04f}, up);
        return b.Build("WaterGlint");
    });
    return mesh;
}

void BuildWaterTile(Node& root) {
    root.AddComponent<WaterTileController>();
    // Lowers the water surface to 0.2 below the tile's origin; the glint hangs under this node and
    // so sinks with it.
    Node* meshes = ChildAt(root, "Meshes", {0, -0.2f, 0});
    AddMesh(*meshes, WaterSlab(), {PaletteMaterial(Palette::kSeaShallow, "Water")});
    Node* glint = ChildAt(*meshes, "Highlight");
    // Added before the mesh because the glint's starting colour is read from this component's
    // dimColor.
    auto* highlight = glint->AddComponent<WaterHighlight>();
    AddMesh(*glint, WaterGlint(), {FlatMaterial(highlight->dimColor, "WaterGlint")});
}

engine::MeshRef GullBody() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        // Squeezes the sphere of radius 0.18 to about 0.11 across and high while its length along
        // z stays, giving a slim body.
        b.SetTransform(glm::scale(glm::mat4(1.0f), vec3(0.6f, 0.6f, 1.0f)));
        b.AddSphere({0, 0, 0}, 0.18f, 6, 10);
        // Back to identity, or the head and beak would be squeezed too.
        b.SetTransform(glm::mat4(1.0f));
        b.AddSphere({0, 0.06f, 0.17f}, 0.08f, 5, 8);
        b.SetSubMesh(1);
        b.AddCone({0, 0.06f, 0.23f}, {0, 0.05f, 0.33f}, 0.025f, 6);
        return b.Build("GullBody");
    });
    return mesh;
}

// One wing reaching out along +x; the left wing is the same mesh turned half about y.
engine::MeshRef GullWing() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        // Spans x from 0 to 0.4, which puts the wing's root at the node's origin, the point it
        // turns about when it flaps.
        b.AddBevelledBox({0.2f, 0, 0}, {0.4f, 0.025f, 0.14f}, 0.01f);
        b.SetSubMesh(1);
        // The tip runs from x = 0.35 to 0.41 and is 0.03 thick against the wing's 0.025, so it
        // stands proud of the wing instead of sharing its faces.
        b.AddBox({0.38f, 0.0f, -0.02f}, {0.06f, 0.03f, 0.12f});
        return b.Build("GullWing");
    });
    return mesh;
}

void BuildSeagull(Node& root) {
    namespace clips = engine::ProceduralClips;
    root.AddComponent<SeagullController>();
    Node* body = ChildAt(root, "Body");
    AddMesh(*body, GullBody(),
            {PaletteMaterial(Palette::kWhite, "Gull"), PaletteMaterial(Palette::kGold, "Beak")});
    // glm's quaternion constructor takes w first, so this is the identity.
    const glm::quat right(1, 0, 0, 0);
    const glm::quat left = glm::angleAxis(glm::pi<float>(), vec3(0, 1, 0));
    for (const auto& [name, rest, x] :
         {std::tuple{"WingR", right, 0.08f}, std::tuple{"WingL", left, -0.08f}}) {
        Node* wing = ChildAt(*body, name, {x, 0.03f, 0});
        wing->SetLocalRotation(rest);
        AddMesh(*wing, GullWing(),
                {PaletteMaterial(Palette::kWhite, "Gull"),
                 PaletteMaterial(Palette::kDarkGrey, "WingTip")});
    }
    // Both wings swing together about the body's long axis; the left one is turned, so the
    // same swing lifts it too.
    auto controller = std::make_shared<engine::AnimatorController>();
    // The clips find their nodes by path, so "Body/WingR" and "Body/WingL" must follow the node
    // names used above. Each clip is given its wing's rest rotation, which keeps the left wing
    // turned while it swings. Swings, bob and state share the length 0.6, so the loop closes
    // without a jump.
    controller->AddState(
        AnimState("Flap",
                  clips::Combine({clips::Swing("Body/WingR", right, vec3(0, 0, 1), 35.0f, 0.6f),
                                  clips::Swing("Body/WingL", left, vec3(0, 0, 1), 35.0f, 0.6f),
                                  clips::Bob("Body", vec3(0), 0.05f, 0.6f)}),
                  0.6f, ""));
    root.AddComponent<engine::Animator>()->SetController(controller);
}

engine::MeshRef MillTower() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        b.AddCylinder({0, 0, 0}, {0, 1.6f, 0}, 0.45f, 10);
        b.SetSubMesh(1);
        // The roof's radius of 0.55 overhangs the wall's 0.45 by 0.1.
        b.AddCone({0, 1.6f, 0}, {0, 2.2f, 0}, 0.55f, 10);
        b.SetSubMesh(2);
        // Covers z from -0.47 to -0.41, so the door is sunk into the wall of radius 0.45 and shows
        // slightly in front of it.
        b.AddBox({0, 0.3f, -0.44f}, {0.3f, 0.55f, 0.06f});
        return b.Build("WindmillTower");
    });
    return mesh;
}

// Four sails round a hub, in the fan's xy plane (its z axis is the axle).
engine::MeshRef MillFan() {
    static engine::KeptBuild<engine::MeshRef> meshKept;
    const engine::MeshRef& mesh = meshKept.Get([] {
        MeshBuilder b;
        b.AddCylinder({0, 0, 0.05f}, {0, 0, -0.12f}, 0.09f, 8);
        for (int i = 0; i < 4; ++i) {
            // Quarter turns about the axle: i = 0 leaves the sail pointing up, i = 2 points it
            // down. The hub is added before the loop, while no turn is set.
            b.SetTransform(
                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f * float(i)), vec3(0, 0, 1)));
            // Needed on each pass, since the previous sail left sub-mesh 1 selected and the spar
            // would take the sail's material.
            b.SetSubMesh(0);
            b.AddBox({0, 0.55f, -0.02f}, {0.05f, 1.0f, 0.04f});
            b.SetSubMesh(1);
            // Set to one side of the spar, from x = 0.02 to 0.22, so the fan looks like a
            // pinwheel.
            b.AddBox({0.12f, 0.62f, -0.03f}, {0.2f, 0.8f, 0.02f});
        }
        return b.Build("WindmillFan");
    });
    return mesh;
}

void BuildWindmill(Node& root) {
    Node* building = ChildAt(root, "Building");
    AddMesh(*building, MillTower(),
            {PaletteMaterial(Palette::kPastelYellow, "MillWall"),
             PaletteMaterial(Palette::kRoofRed, "MillRoof"),
             PaletteMaterial(Palette::kWoodDark, "MillDoor")});
    // The fan faces the camera (-z), proud of the tower below the roof.
    Node* fan = ChildAt(*building, "WindmillFan", {0, 1.5f, -0.55f});
    // The spars reach 1.05 from the hub, which sits at height 1.5, so their tips pass 0.45 above
    // the ground.
    AddMesh(*fan, MillFan(),
            {PaletteMaterial(Palette::kWood, "Spar"), PaletteMaterial(Palette::kWhite, "Sail")});
    // After the children: the controller finds its fan when it wakes.
    root.AddComponent<WindmillController>();
}

// Scenery is level data like the board, so a captured level keeps it.
engine::TemplateRef Marked(const char* name, LevelObjectType type, void (*build)(Node&)) {
    // Captures by value, so the lambda does not refer to this function's parameters after it
    // returns.
    return engine::MakeTemplate(name, [type, build](Node& root) {
        root.AddComponent<SaveLevelObject>()->levelObjectType = type;
        build(root);
    });
}

}  // namespace

// The keys are the names PrefabRegistry::AssignTo looks up; the capitalised names only label the
// templates.
void AddSceneryTemplates(PrefabRegistry& r) {
    r.Set("waterTile", Marked("WaterTile", LevelObjectType::waterTile, BuildWaterTile));
    r.Set("seagull", Marked("Seagull", LevelObjectType::seagull, BuildSeagull));
    r.Set("windmill", Marked("Windmill", LevelObjectType::windmill, BuildWindmill));
}

}  // namespace content
