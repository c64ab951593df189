/*
 * Reports passed levels, the finished tutorial and new installs to Firebase once its dependency
 * check has succeeded. Start asks for the check, and DependenciesChecked sets the ready flag on
 * the main thread, starts the remote configuration and then the routine that drains the queue.
 * LevelPassedEvent both fills that queue and sends from it, so the flag has to be set before the
 * drain begins. The event methods look the client up again instead of keeping it.
 */
#include "analytics/FirebaseManager.h"

#include <cstdio>

#include "analytics/FirebaseRemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Handle.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/services/Services.h"
#include "save/GameValues.h"

namespace {

constexpr float kNewInstallWaitSeconds = 15.0f;
constexpr float kQueuedEventGapSeconds = 1.0f;
// Firebase Analytics' own names of its predefined events.
constexpr const char* kLevelEndEvent = "level_end";
constexpr const char* kTutorialCompleteEvent = "tutorial_complete";

}  // namespace

std::string FirebaseManager::LevelLabel(std::int32_t level, std::int32_t section) {
    // Two 32-bit numbers need at most 11 characters each, so the longest label fits. The padding
    // is a minimum and not a cut: level 12345, section 2 gives Lvl12345.2.
    char buf[48];
    std::snprintf(buf, sizeof buf, "Lvl%04d.%d", static_cast<int>(level),
                  static_cast<int>(section));
    return buf;
}

void FirebaseManager::Start() {
    engine::FirebaseClient* client = engine::Services::firebase();
    if (!client) return;  // no Firebase in this build: it never becomes ready
    engine::Debug::Log("Starting Firebase");
    engine::Handle<FirebaseManager> self(this);
    client->CheckAndFixDependenciesAsync([self](engine::FirebaseClient::DependencyStatus status) {
        // The answer may come on any thread; the queue's routine and the flags are main-thread
        // state, so the handling waits for the next frame's hand-over.
        engine::MainThreadQueue::Post([self, status] {
            if (FirebaseManager* fb = self.get()) fb->DependenciesChecked(status);
        });
    });
}

void FirebaseManager::DependenciesChecked(engine::FirebaseClient::DependencyStatus status) {
    if (status != engine::FirebaseClient::DependencyStatus::Available) {
        engine::Debug::Log(std::string("Could not resolve all Firebase dependencies: ") +
                           engine::FirebaseClient::ToString(status));
        return;
    }
    // This must come before SendQueuedEvents starts: while the flag is false, LevelPassedEvent
    // would put each report it is given straight back into the queue.
    firebaseReady = true;
    if (FirebaseRemoteConfigManager* remote = FirebaseRemoteConfigManager::instance)
        remote->InitializeFirebaseRemoteConfig();
    engine::Debug::Log("Firebase ready to use");
    if (!queuedLevelEvents.empty()) {
        engine::Debug::Log("Firebase queue length: " + std::to_string(queuedLevelEvents.size()));
        StartRoutine(SendQueuedEvents());
    }
}

engine::Routine FirebaseManager::SendQueuedEvents() {
    while (!queuedLevelEvents.empty()) {
        // The pair is copied and erased before the call, because LevelPassedEvent may append to
        // this same vector. Should the client be missing by then, the report goes to the back of
        // the queue and is tried again after the gap.
        const auto [level, section] = queuedLevelEvents.front();
        queuedLevelEvents.erase(queuedLevelEvents.begin());
        LevelPassedEvent(level, section);
        // Three queued reports go out with a gap between each. A level passed during the drain is
        // sent directly, so it can overtake older reports still waiting.
        co_await engine::Seconds{kQueuedEventGapSeconds};
    }
}

void FirebaseManager::LevelPassedEvent(std::int32_t lvlNumber, std::int32_t secNumber) {
    const std::string label = LevelLabel(lvlNumber, secNumber);
    engine::FirebaseClient* client = engine::Services::firebase();
    if (!firebaseReady || !client) {
        queuedLevelEvents.push_back({lvlNumber, secNumber});
        return;
    }
    const GameValues* values = GameValues::instance;
    const FirebaseRemoteConfigManager* remote = FirebaseRemoteConfigManager::instance;
    // Missing managers do not hold the event back: without GameValues the starting version is an
    // empty string, and without the remote configuration the array number is 0.
    client->LogEvent(
        kLevelEndEvent,
        {{"levelNumberString", label},
         {"value", 0.0},
         {"currency", std::string("USD")},
         {"startingVersion", values ? values->startingAppRev : std::string()},
         {"loadLevelArray",
          std::int64_t{remote ? remote->GetRemoteConfigIntValue("load_level_array") : 0}}});
    engine::Debug::Log("Firebase levelPassedEvent: " + label);
}

void FirebaseManager::TutorialComplete() {
    engine::FirebaseClient* client = engine::Services::firebase();
    if (!firebaseReady || !client) return;
    client->LogEvent(kTutorialCompleteEvent, {{"tutorialPassResult", std::int64_t{1}},
                                              {"value", 0.0},
                                              {"currency", std::string("USD")},
                                              {"version", engine::Application::version()}});
    engine::Debug::Log("Firebase: Tutorial event");
}

// Each call starts a routine of its own, so reporting an install only once is up to the caller.
void FirebaseManager::NewInstallEvent() {
    StartRoutine(SendNewInstallEvent());
}

engine::Routine FirebaseManager::SendNewInstallEvent() {
    float timer = 0.0f;
    while (true) {
        engine::FirebaseClient* client = engine::Services::firebase();
        // Tested before the timer, so a Firebase that is already ready gets the event on the first
        // pass without any wait.
        if (firebaseReady && client) {
            client->LogEvent("newInstallEvent", {{"result", std::string("newInstall")},
                                                 {"value", 0.0},
                                                 {"currency", std::string("USD")},
                                                 {"version", engine::Application::version()}});
            engine::Debug::Log("Firebase: New install event");
            co_return;
        }
        // Adds up frame times: at a steady 60 frames a second the routine gives up after about 900
        // frames, with neither an event nor a log line.
        timer += engine::Time::deltaTime();
        if (timer > kNewInstallWaitSeconds) co_return;
        co_await engine::NextFrame{};
    }
}
