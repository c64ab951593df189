/*
 * Looks up well-known scene nodes and their components, works out the speed and duration of a
 * throw, and fades menu backdrops in. The getters build on Root and ComponentOf, which pass a
 * missing node on as nullptr, and nothing is cached between calls. The fade runs as a routine that
 * advances the colour once a frame until the target is reached or the image is gone.
 */
#include "flow/HelperMethods.h"

#include <cmath>

#include "analytics/AnalyticsManager.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "camera/CameraManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/math/Damping.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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

HelperMethods::AudioVibControllers HelperMethods::GetAudioVibControllers() const {
    engine::Node* node = GetVibAudioXform();
    return {ComponentOf<AudioManager>(node), ComponentOf<VibrationManager>(node)};
}

AnalyticsManager* HelperMethods::GetAnalyticsManager() const {
    return ComponentOf<AnalyticsManager>(Root("AnalyticsManager"));
}

engine::Node* HelperMethods::GetPlayerXform() const {
    engine::Node* level = GetLevelContainer();
    return level ? level->FindChild("Player") : nullptr;
}

// Solves the level-ground range formula, distance = v * v * sin(2a) / g, for v, then takes the
// time until the vertical speed has been reversed. A distance of 10 at pi/4 with gravity 10 gives
// a speed of 10 and about 1.41 s. The angle must lie strictly between 0 and pi/2, and gravity
// above zero, or the divisions and the root break down.
HelperMethods::FlightInfo HelperMethods::CalculateFlightInfo(float flightDistance,
                                                             float initTrajectoryAngle,
                                                             float gravity) {
    FlightInfo info;
    info.initVelocity = std::sqrt(flightDistance * gravity / std::sin(2.0f * initTrajectoryAngle));
    info.flightTime = std::sin(initTrajectoryAngle) * (2.0f * info.initVelocity) / gravity;
    return info;
}

void HelperMethods::FadeInMenuBackground(engine::Image* backgroundImage, float targetAlpha) {
    StartRoutine(FadeInMenuBackgroundCoroutine(backgroundImage, targetAlpha));
}

engine::Routine HelperMethods::FadeInMenuBackgroundCoroutine(
    engine::Handle<engine::Image> backgroundImage, float targetAlpha) {
    constexpr float kGrey = 21.0f / 255.0f;
    constexpr float kFadeSeconds = 0.33f;
    if (engine::Image* image = backgroundImage.get()) {
        const auto* canvas = ComponentOf<engine::Canvas>(Root("OverlayCanvas"));
        const float s = canvas ? canvas->scaleFactor() : 1.0f;
        const engine::ScreenRect safe = engine::Screen::safeArea();
        if (engine::RectTransform* rect = image->rectTransform()) {
            // Dividing by the canvas scale turns screen pixels into canvas units, and the minus
            // sign takes back the safe area's offset: an offset of 90 pixels at scale 1.5 becomes
            // -60.
            rect->SetAnchoredPosition({-safe.x / s, -safe.y / s});
            rect->SetSizeDelta(
                {float(engine::Screen::width()) / s, float(engine::Screen::height()) / s});
        }
    }
    float alpha = 0.0f;
    // Proportional to the target, so a faint and a strong backdrop take equally long: 0.66 rises
    // at 2 per second.
    const float speed = targetAlpha / kFadeSeconds;
    // The exact comparison ends because MoveTowards stops on the target and does not pass it. A
    // target of 0 skips the loop and leaves the colour alone.
    while (alpha != targetAlpha) {
        // Fetched anew each frame, since the image may have been destroyed during the wait.
        engine::Image* image = backgroundImage.get();
        if (!image) co_return;
        alpha = engine::math::MoveTowards(alpha, targetAlpha, speed * engine::Time::deltaTime());
        image->SetColor({kGrey, kGrey, kGrey, alpha});
        co_await engine::NextFrame{};
    }
}
