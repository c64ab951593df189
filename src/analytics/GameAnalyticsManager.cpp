/*
 * Passes section starts and completions on to GameAnalytics as progression events; the two methods
 * differ only in the status they give to a shared helper.
 */
#include "analytics/GameAnalyticsManager.h"

#include <string>

#include "engine/platform/services/Services.h"

namespace {

void Progression(engine::GameAnalyticsClient::ProgressionStatus status, std::int32_t level,
                 std::int32_t section) {
    // Level and section go out as unpadded text, "7" and "2" for section 2 of level 7; without a
    // client the report is dropped.
    if (engine::GameAnalyticsClient* client = engine::Services::gameAnalytics())
        client->AddProgressionEvent(status, std::to_string(level), std::to_string(section));
}

}  // namespace

void GameAnalyticsManager::Start() {
    if (engine::GameAnalyticsClient* client = engine::Services::gameAnalytics())
        client->Initialize();
}

void GameAnalyticsManager::LevelStarted(std::int32_t levelNum, std::int32_t secNum) {
    Progression(engine::GameAnalyticsClient::ProgressionStatus::Start, levelNum, secNum);
}

void GameAnalyticsManager::LevelCompleted(std::int32_t levelNum, std::int32_t secNum) {
    Progression(engine::GameAnalyticsClient::ProgressionStatus::Complete, levelNum, secNum);
}
