#include "flow/HelperMethods.h"

#include <cmath>

#include "analytics/AnalyticsManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "level/LevelSaveLoad.h"
#include "menus/GameMenuManager.h"

engine::Node* HelperMethods::Root(std::string_view name) const {
    return scene()->FindRoot(name);
}

template <class T>
static T* ComponentOf(engine::Node* node) {
    return node ? node->GetComponent<T>() : nullptr;
}

LevelSaveLoad* HelperMethods::GetLevelSaveLoad() const {
    return ComponentOf<LevelSaveLoad>(Root("SaveLoadLevels"));
}

engine::Node* HelperMethods::GetLevelContainer() const {
    return Root("Level");
}

GameMenuManager* HelperMethods::GetGameMenuManager() const {
    return ComponentOf<GameMenuManager>(Root("OverlayCanvas"));
}

CameraManager* HelperMethods::GetMainCamera() const {
    return ComponentOf<CameraManager>(Root("Main Camera"));
}

engine::Node* HelperMethods::GetVibAudioXform() const {
    return Root("AudioVibManagers");
}

AnalyticsManager* HelperMethods::GetAnalyticsManager() const {
    return ComponentOf<AnalyticsManager>(Root("AnalyticsManager"));
}

engine::Node* HelperMethods::GetPlayerXform() const {
    engine::Node* level = GetLevelContainer();
    return level ? level->FindChild("Player") : nullptr;
}

HelperMethods::FlightInfo HelperMethods::CalculateFlightInfo(float flightDistance,
                                                             float initTrajectoryAngle,
                                                             float gravity) {
    FlightInfo info;
    info.initVelocity = std::sqrt(flightDistance * gravity / std::sin(2.0f * initTrajectoryAngle));
    info.flightTime = std::sin(initTrajectoryAngle) * (2.0f * info.initVelocity) / gravity;
    return info;
}
