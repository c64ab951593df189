/*
 * Turns section starts and completions into service events, filtered by one number, levSecProgress
 * in the shared GameValues. LevelStarted raises that number and saves it, while LevelCompleted
 * only compares against it. Without a GameValues instance neither reports anything, and a service
 * whose component is absent is skipped.
 */
#include "analytics/AnalyticsManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "analytics/FacebookManager.h"
#include "analytics/FirebaseManager.h"
#include "analytics/GameAnalyticsManager.h"
#include "engine/core/Debug.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"

namespace {

constexpr std::int32_t kLastReportedSection = 3;
constexpr std::int32_t kTutorialLevel = 6;

// Level x 10 + section, held at the 32-bit limits for level numbers no real game reaches.
std::int32_t Progress(std::int32_t level, std::int32_t section) {
    // Widened before multiplying so a huge level cannot overflow. Level 2 section 3 gives 23 and
    // level 3 section 1 gives 31, so later play compares greater.
    const std::int64_t p = static_cast<std::int64_t>(level) * 10 + section;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        p, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string Line(std::int32_t level, std::int32_t section, const char* what) {
    return "Level " + std::to_string(level) + " Sec " + std::to_string(section) + " " + what;
}

}  // namespace

FirebaseManager* AnalyticsManager::firebase() const {
    return GetComponent<FirebaseManager>();
}

void AnalyticsManager::LevelStarted(std::int32_t levelNum, std::int32_t secNum) {
    GameValues* values = GameValues::instance;
    if (secNum > kLastReportedSection || !values) return;
    const std::int32_t progress = Progress(levelNum, secNum);
    // Equal counts as old here: with 23 stored, starting level 2 section 3 again stops.
    if (progress <= values->levSecProgress) return;
    engine::Debug::Log(Line(levelNum, secNum, "started"));
    if (auto* ga = GetComponent<GameAnalyticsManager>()) ga->LevelStarted(levelNum, secNum);
    values->levSecProgress = progress;
    // Saved at once, so a restart does not report this start again.
    LoadSaveGame::SaveGameData(*values);
}

void AnalyticsManager::LevelCompleted(std::int32_t levelNum, std::int32_t secNum) {
    const GameValues* values = GameValues::instance;
    if (secNum > kLastReportedSection || !values) return;
    // Equal must pass, unlike in LevelStarted, because the section's own start already stored this
    // number; with 23 stored, 22 is dropped.
    if (Progress(levelNum, secNum) < values->levSecProgress) return;
    engine::Debug::Log(Line(levelNum, secNum, "completed"));
    if (auto* ga = GetComponent<GameAnalyticsManager>()) ga->LevelCompleted(levelNum, secNum);
    FirebaseManager* fb = firebase();
    if (fb) fb->LevelPassedEvent(levelNum, secNum);
    // Facebook and the tutorial events follow whole levels, so sections 1 and 2 end here.
    if (secNum != kLastReportedSection) return;
    auto* facebook = GetComponent<FacebookManager>();
    if (facebook) facebook->LevelPassedEvent(levelNum);
    // Completing the sixth level completes the tutorial.
    if (levelNum == kTutorialLevel) {
        if (facebook) facebook->TutorialComplete();
        if (fb) fb->TutorialComplete();
    }
}

void AnalyticsManager::NewInstallEvent() {
    if (FirebaseManager* fb = firebase()) fb->NewInstallEvent();
}
