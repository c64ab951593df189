/*
 * Starts the Facebook SDK when the component wakes, and reports passed levels and the finished
 * tutorial as app events. Awake either activates the app at once or begins an initialisation whose
 * callbacks are posted to the main thread, where InitComplete activates it.
 */
#include "analytics/FacebookManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Handle.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/services/Services.h"

void FacebookManager::Awake() {
    engine::FacebookClient* client = engine::Services::facebook();
    if (!client) return;
    if (client->IsInitialized()) {
        client->ActivateApp();
        return;
    }
    // The callback can outlive this component, so it carries a handle, which is tested on the main
    // thread just before InitComplete is called.
    engine::Handle<FacebookManager> self(this);
    client->Init(
        [self] {
            engine::MainThreadQueue::Post([self] {
                if (FacebookManager* fb = self.get()) fb->InitComplete();
            });
        },
        [](bool isGameShown) {
            // The SDK's own screens pause the game while they cover it.
            engine::MainThreadQueue::Post(
                [isGameShown] { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
        });
}

void FacebookManager::InitComplete() {
    engine::FacebookClient* client = engine::Services::facebook();
    if (client && client->IsInitialized())
        client->ActivateApp();
    else
        engine::Debug::Log("Failed to Initialize the Facebook SDK");
}

// Nothing is queued here: without a client the event is dropped, and with one it is handed over
// whether or not initialisation has ended.
void FacebookManager::LevelPassedEvent(std::int32_t levelNum) {
    if (engine::FacebookClient* client = engine::Services::facebook())
        client->LogAppEvent(
            "fb_mobile_level_achieved", std::nullopt,
            {{"fb_content_id", std::int64_t{levelNum}}, {"fb_success", std::string("1")}});
}

void FacebookManager::TutorialComplete() {
    if (engine::FacebookClient* client = engine::Services::facebook())
        client->LogAppEvent(
            "fb_mobile_tutorial_completion", std::nullopt,
            {{"fb_content_id", std::string("complete")}, {"fb_success", std::string("1")}});
}
