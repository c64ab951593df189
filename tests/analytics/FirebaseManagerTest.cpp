/*
 * Checks the level labels, and what FirebaseManager does with reports made while Firebase is not
 * ready.
 */
#include <gtest/gtest.h>

#include "analytics/FirebaseManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"

TEST(FirebaseManager, LabelsPadTheLevelToFourDigits) {
    EXPECT_EQ(FirebaseManager::LevelLabel(7, 2), "Lvl0007.2");
    EXPECT_EQ(FirebaseManager::LevelLabel(12, 3), "Lvl0012.3");
    EXPECT_EQ(FirebaseManager::LevelLabel(123, 1), "Lvl0123.1");
    // Four digits are a minimum: a longer number is kept whole.
    EXPECT_EQ(FirebaseManager::LevelLabel(12345, 1), "Lvl12345.1");
}

TEST(FirebaseManager, BeforeFirebaseIsReadyReportsQueueOrGiveUp) {
    engine::Scene scene;
    auto* fb = scene.CreateNode("AnalyticsManager")->AddComponent<FirebaseManager>();
    engine::Debug::Capture log;
    fb->LevelPassedEvent(3, 1);
    fb->LevelPassedEvent(3, 2);
    fb->TutorialComplete();
    fb->NewInstallEvent();
    EXPECT_EQ(fb->queuedLevelEvents, (std::vector<std::array<std::int32_t, 2>>{{3, 1}, {3, 2}}));
    // The single routine is the new install event waiting for Firebase. Level reports wait in the
    // queue, and the tutorial report leaves nothing behind.
    EXPECT_EQ(scene.routines().size(), 1u);
    for (int i = 0; i < 14 * 4; ++i)
        scene.RunFrame(0.25f);
    EXPECT_EQ(scene.routines().size(), 1u);  // still waiting at 14 s
    // Nine more frames bring the total from 14 s to 16.25 s.
    for (int i = 0; i < 2 * 4 + 1; ++i)
        scene.RunFrame(0.25f);
    EXPECT_EQ(scene.routines().size(), 0u);  // gave up after 15 s
    EXPECT_TRUE(log.lines().empty());
}
