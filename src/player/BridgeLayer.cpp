/*
 * Turns the distance ridden into a count of planks due and handles each index once, in order,
 * creating a plank or passing it over. A created plank is coloured, given sparks, handed to the
 * fader if there is one, and finally shifted slightly in height. ResetBridgeLayer must run before
 * each ride, or the old count holds back the new planks.
 */
#include "player/BridgeLayer.h"

#include <cmath>

#include "common/InteractiveColors.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "objects/InteractiveColorsHelper.h"
#include "player/PlankFader.h"

namespace {

// Courier distances outside this window lay no plank: the ride's first step stands on the
// start tile, and the closing step of the ride lands on the end tile.
constexpr float kStartClearance = 0.35f;
constexpr float kEndClearance = 0.5f;
constexpr int kColorCount = 5;

}  // namespace

void BridgeLayer::ResetBridgeLayer() {
    planksPlaced = 0;
    lastRandomInt = 0;
}

void BridgeLayer::PlacePlank(float distanceTravelled, const engine::PathCreator& path) {
    // A bad spacing or distance would make every plank due at once, forever.
    if (!(plankWidth > 0.0f) || !std::isfinite(plankWidth) || !std::isfinite(distanceTravelled))
        return;
    const engine::VertexPath& vp = path.path();
    const float length = vp.length();
    const float t = distanceTravelled;
    // With width 1.7 and distance 1.0 this is about 1.09, so planks 0 and 1 are due; plank 1 is
    // centred at 2.55.
    const float due = t / plankWidth + 0.5f;
    for (std::int32_t k = planksPlaced; static_cast<float>(k) < due; k = planksPlaced) {
        const float at = plankWidth * (static_cast<float>(k) + 0.5f);
        if (kStartClearance < t && t < length - kEndClearance) {
            const engine::VertexPath::Placement laid = vp.PlacementAtDistance(at);
            CreatePlank(path, laid.point, laid.rotation);
        }
        // Counted even when not created, so the loop ends and a passed-over plank is not laid
        // later.
        planksPlaced = k + 1;
    }
}

void BridgeLayer::CreatePlank(const engine::PathCreator& path, glm::vec3 point,
                              glm::quat rotation) {
    if (!bridgePlank) {
        if (!warnedNoTemplate_) engine::Debug::Log("BridgeLayer: no plank template, no planks");
        warnedNoTemplate_ = true;
        return;
    }
    engine::Scene& s = *scene();
    engine::Node* plank = bridgePlank->Instantiate(s, path.node(), point, rotation);

    engine::Node* meshNode = plank->child(0);
    if (auto* renderer = meshNode ? meshNode->GetComponent<engine::MeshRenderer>() : nullptr) {
        engine::Material& m = renderer->material();
        // Each colour index shifts the texture by an eighth: index 3 gives 0.375.
        m.SetVector("_uvOffset", glm::vec4(static_cast<float>(plankCounter) * 0.125f, 0, 0, 0));
        m.SetFloat("_RampOffset", 0.2f);
    }

    if (plankPSPrefab) {
        engine::Node* sparks = plankPSPrefab->Instantiate(s, plank, point, rotation);
        if (auto* effect = sparks->GetComponentInChildren<engine::ParticleSystem>(true))
            StartRoutine(PlayPlankParticles(effect, plankCounter));
    }

    if (auto* fader = node()->GetComponent<PlankFader>()) fader->Track(plank);

    // Advanced only after the material and the sparks have used the current value, so both show
    // the same colour.
    plankCounter = plankCounter + 1 >= kColorCount ? 0 : plankCounter + 1;

    // A small height jitter, never twice the same, so the bridge looks hand-laid.
    std::int32_t r = 0;
    // Zero is refused too, so the reset value of lastRandomInt rules out nothing more. A draw of 3
    // raises the plank by 3 / 500 = 0.006 along its own up axis.
    do {
        r = engine::Random::Range(-5, 6);
    } while (r == 0 || r == lastRandomInt);
    lastRandomInt = r;
    plank->SetPosition(plank->position() + plank->up() * (static_cast<float>(r) / 500.0f));
}

engine::Routine BridgeLayer::PlayPlankParticles(engine::Handle<engine::ParticleSystem> effect,
                                                std::int32_t c) {
    if (auto* ps = effect.get()) {
        ps->main.startColor = c >= 0 && c < kColorCount
                                  ? InteractiveColorsHelper::GetColorByInteractiveColor(
                                        static_cast<InteractiveColors>(c))
                                  : glm::vec4(0.0f);
        ps->Play();
    }
    co_await engine::Seconds{1.0f};
    // The sparks hang under the plank and may have gone with it during the wait, hence the second
    // lookup.
    if (auto* ps = effect.get()) scene()->Destroy(ps->node());
}
