#include "content/GameScene.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/FacebookManager.h"
#include "analytics/FirebaseManager.h"
#include "analytics/FirebaseRemoteConfigManager.h"
#include "analytics/GameAnalyticsManager.h"
#include "camera/CameraManager.h"
#include "common/PlayerNotices.h"
#include "common/VolatileGameValues.h"
#include "content/GameAudio.h"
#include "content/PrefabRegistry.h"
#include "content/ShippedAssets.h"
#include "content/Showroom.h"
#include "content/screens/Screens.h"
#include "engine/core/Scene.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/LevelOrders.h"
#include "level/LevelSaveLoad.h"
#include "level/LoadPrefabs.h"
#include "menus/GameMenuManager.h"
#include "menus/SkinsMenuManager.h"
#include "save/GameValues.h"

namespace content {
namespace {

using engine::Node;

Node* Child(Node* parent, const char* name) {
    return parent->scene()->CreateNode(name, parent);
}

void BuildMainCamera(engine::Scene& scene) {
    // Framing of the portrait view: from 12 up and 14 behind, looking down at 33 degrees
    // through a 42-degree lens, the courier stands in the lower third and about eight tiles
    // show across his row, so a courier at either side of a wide section stays in the picture
    // while the camera keeps its column.
    constexpr glm::vec3 kOffset{0.0f, 12.0f, -14.0f};
    Node* camera = scene.CreateNode("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition(kOffset);
    camera->SetRotation(engine::math::EulerToQuat({33.0f, 0.0f, 0.0f}));
    if (!camera->GetComponent<engine::Camera>())
        camera->AddComponent<engine::Camera>()->fieldOfView = 42.0f;
    auto* manager = camera->AddComponent<CameraManager>();
    manager->followPlayer = true;
    manager->camOffset = kOffset;
    // Three columns to either side still show him whole; only a wider walk moves the camera.
    manager->maxColumnDistance = 3.0f;
    // Water tiles show inside this window around the camera: a little wider than the portrait
    // view across, and from just ahead of the camera to past the far edge of the board on screen.
    manager->renderXBounds = {-13.0f, 13.0f};
    manager->renderZBounds = {0.0f, 50.0f};
}

// The island world sits in a calm turquoise sea that reaches past every board's edge.
void BuildSea(engine::Scene& scene) {
    Node* sea = scene.CreateNode("Sea");
    sea->SetPosition({0.0f, -0.9f, 150.0f});
    sea->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::MeshPrimitives::Plane({800.0f, 800.0f}));
    auto water = std::make_shared<engine::Material>("Toon", "Sea");
    water->SetColor("_BaseColor", glm::vec4(0.28f, 0.80f, 0.86f, 1.0f));
    auto* renderer = sea->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(water);
}

// Every courier model wears the hat the shop sells: the board's and the showroom's.
void WireShop(engine::Scene& scene, Node* boardCourier, Node* showroomCourier) {
    Node* overlay = scene.FindRoot("OverlayCanvas");
    auto* menus = overlay ? overlay->GetComponent<GameMenuManager>() : nullptr;
    if (SkinsMenuManager* shop = menus ? menus->skinsMenu() : nullptr)
        shop->playerPrefabs = {boardCourier, showroomCourier};
}

// The skins menu's showroom; only its camera is switched on and off.
Node* BuildAlternateScenes(engine::Scene& scene) {
    return BuildShowroom(*Child(scene.CreateNode("AlternateScenes"), "Skins"));
}

}  // namespace

void BuildScene(engine::Scene& scene, const ContentOptions& options) {
    VolatileGameValues::Reset();
    PlayerNotices::Reset();
    const PrefabRegistry prefabs = PrefabRegistry::Standard();

    Node* runtime = scene.CreateNode("RuntimeScripts");
    auto* game = runtime->AddComponent<GameManager>();
    game->startLevelOverride = options.startLevel;
    runtime->AddComponent<HelperMethods>();

    Node* saveLoad = scene.CreateNode("SaveLoadLevels");
    auto* loader = saveLoad->AddComponent<LevelSaveLoad>();
    const std::filesystem::path levelsDir =
        options.levelsDir.empty() ? ShippedAssets::LevelsDir() : options.levelsDir;
    // Only the names are read now; each asset is parsed when its level is first played.
    loader->levelFiles = levelsDir.empty() ? LevelOrders{} : LevelOrders::Load(levelsDir);
    loader->loadGameLevels0.assign(loader->levelFiles.loadGameLevels0.size(), nullptr);
    loader->loadGameLevels1.assign(loader->levelFiles.loadGameLevels1.size(), nullptr);
    prefabs.AssignTo(*saveLoad->AddComponent<LoadPrefabs>());

    Node* player = prefabs.Get("player")->Instantiate(scene, scene.CreateNode("Level"));

    screens::BuildOverlay(scene);
    BuildMainCamera(scene);
    Node* audioVib = scene.CreateNode("AudioVibManagers");
    BuildAudioVibManagers(audioVib);
    // Warm sun from the upper left.
    Node* sun = scene.CreateNode("Directional Light");
    sun->SetRotation(engine::math::EulerToQuat({50.0f, 35.0f, 0.0f}));
    sun->AddComponent<engine::Light>();
    BuildSea(scene);
    Node* analytics = scene.CreateNode("AnalyticsManager");
    analytics->AddComponent<AnalyticsManager>();
    analytics->AddComponent<FirebaseManager>();
    analytics->AddComponent<GameAnalyticsManager>();
    analytics->AddComponent<FacebookManager>();
    WireShop(scene, player, BuildAlternateScenes(scene));

    Node* persistent = scene.CreateNode("GameValues");
    persistent->AddComponent<GameValues>();
    persistent->AddComponent<FirebaseRemoteConfigManager>();
}

}  // namespace content
