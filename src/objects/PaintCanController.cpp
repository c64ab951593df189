/*
 * Colours a paint can to match paintCanColor, keeps it spinning, and plays the effects of a colour
 * change on request. Start tints the paint, the glow and the fireworks before ShowColorChange can
 * show them. That call starts a routine which fires sound, vibration and particles together, then
 * waits to stop the fireworks. Changing the player's colour is not done here.
 */
#include "objects/PaintCanController.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "common/GameConstants.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Euler.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "flow/HelperMethods.h"
#include "objects/InteractiveColorsHelper.h"

namespace {

constexpr float kPulseSeconds = 0.33f;
constexpr float kFireworksSeconds = 2.0f;

// Component T of the node at path below root, or null when the root, the node or the component is
// missing, so callers can skip an absent part.
template <class T>
T* On(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void PaintCanController::Awake() {
    runtimeScripts = scene()->FindLastRoot("RuntimeScripts");
    rotateMeshes = node()->FindChild("Meshes");
}

void PaintCanController::Start() {
    engine::Node* root = node();
    if (auto* can = On<engine::MeshRenderer>(root, "Meshes/RotateContainer/PaintCan"))
        can->material().SetColor("_BaseColor", {0.7f, 0.7f, 0.7f, 1.0f});
    if (auto* paint = On<engine::MeshRenderer>(root, "Meshes/RotateContainer/PaintCanPaint"))
        InteractiveColorsHelper::SetUVByColor(paint->material(), paintCanColor);
    const glm::vec4 c = InteractiveColorsHelper::GetColorByInteractiveColor(paintCanColor);
    if (auto* glow = On<engine::ParticleSystem>(root, "Meshes/ParticleSystems/Glow"))
        glow->main.startColor = engine::MinMaxGradient(c);
    if (auto* fw =
            On<engine::ParticleSystem>(root, "Meshes/RotateContainer/PaintCanPaint/Fireworks"))
        fw->main.startColor = engine::MinMaxGradient(c);
}

void PaintCanController::Update() {
    // The step is scaled by frame time, so the speed does not depend on the frame rate; it is
    // about the meshes' own y axis.
    if (engine::Node* meshes = rotateMeshes.get())
        meshes->SetLocalRotation(meshes->localRotation() *
                                 engine::math::YawRotation(GameConstants::interactiveRotateSpeed *
                                                           engine::Time::deltaTime()));
}

void PaintCanController::ShowColorChange(engine::Node* /*player*/) {
    StartRoutine(ShowColorChangeCoroutine());
}

engine::Routine PaintCanController::ShowColorChangeCoroutine() {
    engine::Node* scripts = runtimeScripts.get();
    auto* helpers = scripts ? scripts->GetComponent<HelperMethods>() : nullptr;
    const HelperMethods::AudioVibControllers av =
        helpers ? helpers->GetAudioVibControllers() : HelperMethods::AudioVibControllers{};
    if (av.audioManager) av.audioManager->PlayColorChange();
    if (av.vibrationManager) av.vibrationManager->VibrateSoft();
    // Runs as a routine of its own, so its 0.33 s wait does not hold back the particles started
    // below.
    StartRoutine(PulseCan());
    // Held as a handle because it is used again after the two-second wait, when the particle
    // system may be gone.
    engine::Handle<engine::ParticleSystem> fireworks =
        On<engine::ParticleSystem>(node(), "Meshes/RotateContainer/PaintCanPaint/Fireworks");
    if (auto* fw = fireworks.get()) fw->Play();
    if (auto* circle = On<engine::ParticleSystem>(node(), "Meshes/ParticleSystems/Circle")) {
        // Stopped before Play so that a second colour change soon after the first restarts the
        // circle. Only the fireworks are stopped again at the end of this routine.
        circle->Stop();
        circle->Play();
    }
    co_await engine::Seconds{kFireworksSeconds};
    if (auto* fw = fireworks.get()) fw->Stop();
}

engine::Routine PaintCanController::PulseCan() {
    engine::Handle<engine::Animator> animator = GetComponent<engine::Animator>();
    if (auto* a = animator.get()) a->SetBool("Pulse", true);
    co_await engine::Seconds{kPulseSeconds};
    if (auto* a = animator.get()) a->SetBool("Pulse", false);
}
