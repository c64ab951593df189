#include "analytics/FirebaseManager.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace {
constexpr float kNewInstallWaitSeconds = 15.0f;
}

std::string FirebaseManager::LevelLabel(std::int32_t level, std::int32_t section) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Lvl%04d.%d", static_cast<int>(level),
                  static_cast<int>(section));
    return buf;
}

void FirebaseManager::LevelPassedEvent(std::int32_t lvlNumber, std::int32_t secNumber) {
    if (!firebaseReady) {
        queuedLevelEvents.push_back({lvlNumber, secNumber});
        return;
    }
    engine::Debug::Log("Firebase levelPassedEvent: " + LevelLabel(lvlNumber, secNumber));
}

void FirebaseManager::TutorialComplete() {
    if (!firebaseReady) return;
    engine::Debug::Log("Firebase: Tutorial event");
}

void FirebaseManager::NewInstallEvent() {
    StartRoutine(SendNewInstallEvent());
}

engine::Routine FirebaseManager::SendNewInstallEvent() {
    float timer = 0.0f;
    while (true) {
        if (firebaseReady) {
            engine::Debug::Log("Firebase: New install event");
            co_return;
        }
        timer += engine::Time::deltaTime();
        if (timer > kNewInstallWaitSeconds) co_return;
        co_await engine::NextFrame{};
    }
}
