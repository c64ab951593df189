#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "camera/CameraManager.h"
#include "content/PrefabRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/path/PathCreator.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/HapticsRecorder.h"
#include "flow/GameManager.h"
#include "flow/HelperMethods.h"
#include "level/CoasterController.h"
#include "menus/GameMenuManager.h"
#include "menus/GameTopBannerManager.h"
#include "player/BridgeLayer.h"
#include "player/PlayerController.h"
#include "player/PlayerPackageHandler.h"
#include "save/GameValues.h"
#include "support/GameScene.h"

namespace {

using testing_support::TempDir;

// A straight track piece of the given length along +z, with its two end tiles.
engine::Node* StraightPiece(engine::Scene& scene, engine::Node* parent, glm::vec3 at, float length,
                            bool incrementSection = true) {
    engine::Node* piece = scene.CreateNode("CoasterPath", parent);
    piece->SetTag("CoasterBridge");
    piece->SetPosition(at);
    piece->AddComponent<engine::PathCreator>(
        engine::BezierPath({engine::BezierAnchor::Through({0, 0, 0}, {0, 0, 1}),
                            engine::BezierAnchor::Through({0, 0, length}, {0, 0, 1})}));
    piece->AddComponent<CoasterController>()->incrementSection = incrementSection;
    engine::Node* start = scene.CreateNode("StartPath", piece);
    start->SetTag("WalkableCube");
    engine::Node* end = scene.CreateNode("EndPath", piece);
    end->SetTag("WalkableCube");
    end->SetLocalPosition({0, 0, length});
    return piece;
}

// The parts of the game that a ride talks to, with the real courier; the game manager only
// holds the tile lists (its start-up is switched off).
struct Fixture {
    TempDir dir;
    engine::Scene scene;
    content::PrefabRegistry prefabs = content::PrefabRegistry::Standard();
    GameManager* game;
    engine::Node* top;
    engine::Node* player;
    PlayerController* courier;
    CameraManager* camera;
    GameValues* values;
    GameTopBannerManager* banner;
    engine::HapticsRecorder* haptics;

    Fixture() {
        engine::Application::SetPersistentDataPath(dir.path().string());
        auto recorder = std::make_unique<engine::HapticsRecorder>();
        haptics = recorder.get();
        engine::Haptics::Install(std::move(recorder));
        engine::Node* scripts = scene.CreateNode("RuntimeScripts");
        game = scripts->AddComponent<GameManager>();
        game->SetEnabled(false);
        game->levelNumber = 4;
        scripts->AddComponent<HelperMethods>();
        engine::Node* level = scene.CreateNode("Level");
        player = prefabs.Get("player")->Instantiate(scene, level);
        courier = player->GetComponent<PlayerController>();
        top = scene.CreateNode("LevelRide", level);

        engine::Node* overlay = scene.CreateNode("OverlayCanvas");
        engine::Node* bannerNode =
            scene.CreateNode("GameTopBanner", scene.CreateNode("SafeArea", overlay));
        scene.CreateNode("LevelCompletionBar", bannerNode);
        scene.CreateNode("Coins", bannerNode);
        scene.CreateNode("Pause", bannerNode);
        banner = bannerNode->AddComponent<GameTopBannerManager>();
        overlay->AddComponent<GameMenuManager>()->gameTopBanner = bannerNode;

        engine::Node* cam = scene.CreateNode("Main Camera");
        camera = cam->AddComponent<CameraManager>();
        camera->camOffset = {7.0f, 10.0f, -14.0f};
        engine::Node* av = scene.CreateNode("AudioVibManagers");
        av->AddComponent<AudioManager>();
        av->AddComponent<VibrationManager>();
        scene.CreateNode("AnalyticsManager")->AddComponent<AnalyticsManager>();
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        scene.RunFrame(1.0f / 60.0f);
    }
    ~Fixture() { engine::Haptics::Install(nullptr); }

    // Sections of tile lists: each its own tiles, then every coaster piece's end tiles.
    void Sections(const std::vector<std::vector<glm::vec3>>& tiles,
                  const std::vector<engine::Node*>& pieces) {
        game->walkableTiles.clear();
        for (std::size_t s = 0; s < tiles.size(); ++s) {
            engine::Node* section = scene.CreateNode("Section" + std::to_string(s), top);
            GameManager::TileList list;
            for (glm::vec3 p : tiles[s]) {
                engine::Node* t = scene.CreateNode("WalkTile", section);
                t->SetTag("WalkableCube");
                t->SetPosition(p);
                list.emplace_back(t);
            }
            for (engine::Node* piece : pieces) {
                list.emplace_back(piece->FindChild("StartPath"));
                list.emplace_back(piece->FindChild("EndPath"));
            }
            game->walkableTiles.push_back(std::move(list));
        }
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(dt);
    }
    // Frames until the courier is under control again, at most `limit` seconds; the time taken.
    float RideUntilLanded(float dt, float limit = 10.0f) {
        float t = 0.0f;
        while (!courier->underPlayerControl && t < limit) {
            scene.RunFrame(dt);
            t += dt;
        }
        return t;
    }
    int Planks(engine::Node* piece) const {
        int n = 0;
        for (const auto& c : piece->children())
            n += c->name() == "BridgePlank" ? 1 : 0;
        return n;
    }
};

TEST(CoasterRide, AWalkOntoTheTrackRidesOnWithTheFramesLeftoverDistance) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 1}, 6.0f);
    f.Sections({{{0, 0, 0}}, {{0, 0, 8}}}, {piece});
    f.courier->RequestedTouchDirection({0, 0, 1});
    f.scene.RunFrame(1.3f / 5.0f);  // one unit to the start tile and 0.3 beyond it
    EXPECT_FALSE(f.courier->underPlayerControl);
    EXPECT_NEAR(glm::distance(f.player->position(), glm::vec3(0, 0, 1.3f)), 0.0f, 1e-4f);
    EXPECT_EQ(f.courier->animatorState(), "Moving");
    EXPECT_EQ(f.game->activeSection, 1);
    EXPECT_TRUE(f.camera->followAllPositions);
    EXPECT_FLOAT_EQ(f.camera->camOffset.x, 0.0f);
}

TEST(CoasterRide, ARideOfTwelveAtWalkingSpeedLastsTwoPointFourSecondsAtAnyFrameRate) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.07f}) {
        Fixture f;
        engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 12.0f);
        f.Sections({{}, {{0, 0, 13}}}, {piece});
        f.scene.RunFrame(dt);  // the swipe comes inside a frame of this length
        f.courier->RequestedTouchDirection({0, 0, 1});
        EXPECT_FALSE(f.courier->underPlayerControl);
        const float took = f.RideUntilLanded(dt);
        EXPECT_GE(took, 2.4f - 1e-4f) << dt;
        EXPECT_LE(took, 2.4f + dt + 1e-4f) << dt;
        // Landed on the far end, upright, idle, with the camera back on his column.
        EXPECT_EQ(f.player->position(), glm::vec3(0, 0, 12));
        EXPECT_EQ(f.courier->animatorState(), "Idle");
        EXPECT_FALSE(f.camera->followAllPositions);
    }
}

TEST(CoasterRide, RidesMoveBetweenSectionsAndReportThem) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 5.0f);
    f.Sections({{}, {}}, {piece});
    f.values->levSecProgress = 41;
    engine::Debug::Capture log;
    f.courier->RequestedTouchDirection({0, 0, 1});
    EXPECT_EQ(f.game->activeSection, 1);
    EXPECT_EQ(log.Count("Level 4 Sec 1 completed"), 1u);
    EXPECT_FALSE(log.Contains("started"));
    f.RideUntilLanded(1.0f / 60.0f);
    EXPECT_EQ(log.Count("Level 4 Sec 2 started"), 1u);
    EXPECT_EQ(f.values->levSecProgress, 42);

    // Back over the same piece from its end: back to the first section, no completion.
    f.values->levSecProgress = 0;  // so that the repeated start report shows in the log
    f.courier->RequestedTouchDirection({0, 0, -1});
    EXPECT_EQ(f.game->activeSection, 0);
    f.RideUntilLanded(1.0f / 60.0f);
    EXPECT_EQ(f.player->position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(log.Count("completed"), 1u);
    EXPECT_EQ(log.Count("Level 4 Sec 1 started"), 1u);

    // A piece that keeps the section reports the landing all the same.
    engine::Node* local = StraightPiece(f.scene, f.top, {3, 0, 0}, 2.0f, false);
    f.Sections({{}, {}}, {piece, local});
    f.values->levSecProgress = 0;
    f.player->SetPosition({3, 0, 0});
    f.courier->RequestedTouchDirection({0, 0, 1});
    f.RideUntilLanded(1.0f / 60.0f);
    EXPECT_EQ(f.game->activeSection, 0);
    EXPECT_EQ(log.Count("Level 4 Sec 1 started"), 2u);
}

TEST(CoasterRide, TheFirstRideLaysPlanksAsTheyFallDueAndASecondRideLaysNone) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 10.0f);
    f.Sections({{}, {}}, {piece});
    auto* layer = f.player->GetComponent<BridgeLayer>();
    f.courier->RequestedTouchDirection({0, 0, 1});
    // Step 0 at distance 0: plank 0 is due but too near the start to be laid.
    EXPECT_EQ(layer->planksPlaced, 1);
    EXPECT_EQ(f.Planks(piece), 0);
    // At 60 frames a second each step rides 1/12; plank 1 falls due past 0.85, at step 11.
    for (int step = 1; step <= 10; ++step) {
        f.Frames(1);
        ASSERT_EQ(f.Planks(piece), 0) << step;
    }
    f.Frames(1);
    EXPECT_EQ(f.Planks(piece), 1);
    EXPECT_EQ(layer->planksPlaced, 2);
    f.RideUntilLanded(1.0f / 60.0f);
    EXPECT_TRUE(piece->GetComponent<CoasterController>()->planksPlaced);
    const int laid = f.Planks(piece);
    // Planks 1 .. 6 of a 10-long piece: 6 falls due at 1.7 × 5.5 = 9.35, just before the last
    // half unit, where nothing more is laid.
    EXPECT_EQ(laid, 6);

    f.courier->RequestedTouchDirection({0, 0, -1});
    f.RideUntilLanded(1.0f / 60.0f);
    f.Frames(2);
    EXPECT_EQ(f.Planks(piece), laid);
}

TEST(CoasterRide, TheCameraFollowsTheRideAndSettlesOnTheCouriersColumn) {
    struct Case {
        float x;
        float column;
    };
    for (const Case& c : {Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{-2.5f, -2.0f}}) {
        Fixture f;
        engine::Node* piece = StraightPiece(f.scene, f.top, {c.x, 0, 0}, 3.0f);
        f.Sections({{}, {}}, {piece});
        f.player->SetPosition({c.x, 0, 0});
        f.courier->RequestedTouchDirection({0, 0, 1});
        EXPECT_TRUE(f.camera->followAllPositions);
        EXPECT_FLOAT_EQ(f.camera->camOffset.x, 0.0f);
        f.RideUntilLanded(1.0f / 60.0f);
        EXPECT_FALSE(f.camera->followAllPositions);
        EXPECT_FLOAT_EQ(f.camera->camOffset.x, c.column) << c.x;
    }
}

TEST(CoasterRide, ARidePulsesTheHapticsEveryFifthOfASecond) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 5.0f);  // one second
    f.Sections({{}, {}}, {piece});
    f.haptics->Clear();
    f.courier->RequestedTouchDirection({0, 0, 1});
    EXPECT_EQ(f.haptics->played().size(), 1u) << "the first pulse comes at once";
    f.RideUntilLanded(1.0f / 60.0f);
    // At 0, then every 0.2 s (a step late each time, as the timer dips below 0).
    EXPECT_GE(f.haptics->played().size(), 5u);
    EXPECT_LE(f.haptics->played().size(), 6u);
}

TEST(CoasterRide, ALandingWithoutATileKeepsTheCourierOutOfControl) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 4.0f);
    f.Sections({{}, {{5, 0, 9}}}, {piece});
    // Only the far tile of the new section is a candidate; take the piece's own out.
    f.game->walkableTiles[1].resize(1);
    engine::Debug::Capture log;
    f.courier->RequestedTouchDirection({0, 0, 1});
    f.Frames(60);
    EXPECT_FALSE(f.courier->underPlayerControl);
    EXPECT_EQ(f.player->position(), glm::vec3(0, 0, 4));
    EXPECT_TRUE(log.Contains("Level 4 Sec 2 started"));
}

TEST(CoasterRide, TheRideIntoTheStreetWalksOnAndDeliversToTheEndOfTheLevel) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 4.0f);
    engine::Node* end = f.prefabs.Get("endLevel")->Instantiate(f.scene, f.top);
    end->SetName("EndLevel");
    end->SetPosition({0, 0, 5});
    f.Sections({{}, {}, {}, {}}, {piece});
    for (const auto& tile : end->FindChild("Street")->children())
        f.game->walkableTiles[3].emplace_back(tile.get());
    f.game->activeSection = 2;
    engine::Node* pause = f.banner->pauseButton.get();
    ASSERT_TRUE(pause->activeSelf());
    f.courier->RequestedTouchDirection({0, 0, 1});
    EXPECT_EQ(f.game->activeSection, 3);
    EXPECT_FALSE(pause->activeSelf());
    f.Frames(49);  // 0.8 s of ride
    EXPECT_TRUE(f.courier->targetTile) << "he walks on by himself";
    EXPECT_FALSE(f.courier->underPlayerControl);
    EXPECT_EQ(f.courier->animatorState(), "Moving");
    // Nothing to deliver: the level ends within reach of the first house.
    const float houseZ = end->Find("Houses")->child(0)->FindChild("ThrowTarget")->position().z;
    f.Frames(120);
    EXPECT_EQ(f.courier->animatorState(), "Dance");
    EXPECT_NEAR(f.player->position().z, houseZ - 3.0f, 0.1f);
    f.Frames(130);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -19.0f);
}

// A sideways walk onto the start tile rides into the street too, and from there he walks
// forward (+z), not on in the direction of the last swipe, which would strand him on the first
// street tile with no control and no pause button.
TEST(CoasterRide, AfterASidewaysWalkOntoTheTrackTheStreetIsStillWalkedForward) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 4.0f);
    engine::Node* end = f.prefabs.Get("endLevel")->Instantiate(f.scene, f.top);
    end->SetName("EndLevel");
    end->SetPosition({0, 0, 5});
    f.Sections({{}, {}, {{-2, 0, 0}, {-1, 0, 0}}, {}}, {piece});
    for (const auto& tile : end->FindChild("Street")->children())
        f.game->walkableTiles[3].emplace_back(tile.get());
    f.game->activeSection = 2;
    f.player->SetPosition({-2, 0, 0});
    f.courier->RequestedTouchDirection({1, 0, 0});
    f.Frames(70);  // two tiles and most of the ride
    EXPECT_EQ(f.game->activeSection, 3);
    f.Frames(60);
    EXPECT_EQ(f.courier->playerMoveDir, glm::vec3(0, 0, 1));
    const float houseZ = end->Find("Houses")->child(0)->FindChild("ThrowTarget")->position().z;
    f.Frames(120);
    EXPECT_EQ(f.courier->animatorState(), "Dance") << "z " << f.player->position().z;
    EXPECT_NEAR(f.player->position().z, houseZ - 3.0f, 0.1f);
}

TEST(CoasterRide, TheRideIntoTheLastSectionEndsTheLevel) {
    Fixture f;
    engine::Node* piece = StraightPiece(f.scene, f.top, {0, 0, 0}, 4.0f);
    f.Sections({{}, {}, {}, {}, {}}, {piece});
    f.game->activeSection = 3;
    f.courier->RequestedTouchDirection({0, 0, 1});
    EXPECT_EQ(f.game->activeSection, 4);
    f.Frames(30);
    EXPECT_NEAR(f.camera->camOffset.z, -12.5f, 0.06f);  // halfway from -14 to -11
    EXPECT_EQ(f.courier->animatorState(), "Moving");
    f.Frames(30);
    EXPECT_EQ(f.courier->animatorState(), "Dance");
    EXPECT_FALSE(f.courier->underPlayerControl);
    EXPECT_FLOAT_EQ(f.camera->camOffset.z, -11.0f);
}

}  // namespace
