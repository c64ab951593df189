/*
 * Checks which section starts and completions AnalyticsManager lets through. It keeps the last
 * reported start in GameValues as level times ten plus section, so level 4 section 2 is 42, and
 * compares later reports with that number.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"
#include "support/GameScene.h"

using testing_support::TempDir;

namespace {

struct Fixture {
    TempDir dir;
    engine::Scene scene;
    GameValues* values;
    AnalyticsManager* analytics;
    FirebaseManager* firebase;

    Fixture() {
        engine::Application::SetPersistentDataPath(dir.path().string());
        values = scene.CreateNode("GameValues")->AddComponent<GameValues>();
        engine::Node* node = scene.CreateNode("AnalyticsManager");
        analytics = node->AddComponent<AnalyticsManager>();
        firebase = node->AddComponent<FirebaseManager>();
    }
};

}  // namespace

TEST(AnalyticsManager, ASectionStartIsReportedAndSavedOnce) {
    Fixture f;
    engine::Debug::Capture log;
    f.analytics->LevelStarted(4, 2);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Level 4 Sec 2 started"});
    EXPECT_EQ(f.values->levSecProgress, 42);
    // The start is written to disk at once, not just kept in memory, so a new run would know of
    // it.
    ASSERT_TRUE(LoadSaveGame::LoadGameData());
    EXPECT_EQ(LoadSaveGame::LoadGameData()->levSecProgress, 42);

    f.analytics->LevelStarted(4, 2);  // a restart
    // 41 is below the stored 42, so going back to an earlier section reports nothing.
    f.analytics->LevelStarted(4, 1);
    f.analytics->LevelStarted(5, 4);  // the delivery street is never reported
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(f.values->levSecProgress, 42);
}

// With 42 stored, 41 is too old. Section 4 is dropped although 44 is larger, as that section is
// not reported at all. 42 itself passes, and so does 63.
TEST(AnalyticsManager, CompletionsNotOlderThanTheLastStartGoToFirebase) {
    Fixture f;
    f.values->levSecProgress = 42;
    engine::Debug::Capture log;
    f.analytics->LevelCompleted(4, 1);
    f.analytics->LevelCompleted(4, 4);
    EXPECT_TRUE(log.lines().empty());
    f.analytics->LevelCompleted(4, 2);
    f.analytics->LevelCompleted(6, 3);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Level 4 Sec 2 completed", "Level 6 Sec 3 completed"}));
    // Firebase is not ready: the reports wait in its queue.
    EXPECT_EQ(f.firebase->queuedLevelEvents,
              (std::vector<std::array<std::int32_t, 2>>{{4, 2}, {6, 3}}));
}
