#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/services/FirebaseClient.h"

/// The Firebase side of the analytics. Until Firebase is ready, level-passed reports wait in
/// a queue, tutorial reports are dropped and the new-install report waits up to 15 seconds.
class FirebaseManager : public engine::Component {
  public:
    /// Firebase is ready to use (its dependency check has succeeded).
    bool firebaseReady = false;
    /// Level-passed reports (level, section) made before Firebase was ready and not sent yet,
    /// in order.
    std::vector<std::array<std::int32_t, 2>> queuedLevelEvents;

    /// Asks Firebase to check its dependencies; the answer makes it ready or not.
    void Start() override;

    void LevelPassedEvent(std::int32_t lvlNumber, std::int32_t secNumber);
    void TutorialComplete();
    /// Starts the new-install report, which waits for Firebase for up to 15 seconds.
    void NewInstallEvent();

    /// "Lvl" + the level padded to four digits + "." + the section: Lvl0007.2.
    static std::string LevelLabel(std::int32_t level, std::int32_t section);

  private:
    /// Main thread: what the dependency check answered.
    void DependenciesChecked(engine::FirebaseClient::DependencyStatus status);
    engine::Routine SendQueuedEvents();
    engine::Routine SendNewInstallEvent();
};
