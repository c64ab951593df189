#include "analytics/AnalyticsManager.h"

#include <string>

#include "analytics/FirebaseManager.h"
#include "engine/core/Debug.h"
#include "save/GameValues.h"
#include "save/LoadSaveGame.h"

namespace {

constexpr std::int32_t kLastReportedSection = 3;
constexpr std::int32_t kTutorialLevel = 6;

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
    const std::int32_t progress = levelNum * 10 + secNum;
    if (progress <= values->levSecProgress) return;
    engine::Debug::Log(Line(levelNum, secNum, "started"));
    values->levSecProgress = progress;
    LoadSaveGame::SaveGameData(*values);
}

void AnalyticsManager::LevelCompleted(std::int32_t levelNum, std::int32_t secNum) {
    const GameValues* values = GameValues::instance;
    if (secNum > kLastReportedSection || !values) return;
    if (levelNum * 10 + secNum < values->levSecProgress) return;
    engine::Debug::Log(Line(levelNum, secNum, "completed"));
    FirebaseManager* fb = firebase();
    if (fb) fb->LevelPassedEvent(levelNum, secNum);
    if (secNum == kLastReportedSection && levelNum == kTutorialLevel && fb) fb->TutorialComplete();
}

void AnalyticsManager::NewInstallEvent() {
    if (FirebaseManager* fb = firebase()) fb->NewInstallEvent();
}
