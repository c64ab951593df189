#include "engine/ui/UiParticles.h"

#include "engine/core/Node.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprites.h"

namespace engine {

UiParticles::UiParticles() {
    SetRaycastTarget(false);
}

void UiParticles::Awake() {
    // The overlay draws this effect; the 3D pass must not draw it a second time in the world.
    if (ParticleSystem* ps = system()) ps->renderer.enabled = false;
}

ParticleSystem* UiParticles::system() const {
    return GetComponent<ParticleSystem>();
}

float UiParticles::UnitsToLocal() const {
    float canvasScale = 1.0f;
    for (const Node* n = node(); n; n = n->parent()) {
        if (const Canvas* c = n->GetComponent<Canvas>()) {
            canvasScale = c->rootCanvas() ? c->rootCanvas()->scaleFactor() : c->scaleFactor();
            break;
        }
    }
    return canvasScale * scale;
}

void UiParticles::AppendQuads(UiDrawList& list, float groupAlpha) {
    ParticleSystem* ps = system();
    if (!ps || ps->particleCount() == 0) return;
    const float k = UnitsToLocal();
    const TextureRef texture =
        ps->renderer.texture ? ps->renderer.texture : Sprites::Circle().texture;
    // Local simulation: particle units scaled into the node's space, then onto the screen.
    // World simulation: the same scaling from the simulation's own frame.
    const glm::mat4 toWorld = ps->main.simulationSpace == ParticleSpace::Local
                                  ? node()->localToWorld()
                                  : ps->simulationToWorld();
    const glm::vec4 tint = DrawColor(groupAlpha);
    for (const Particle& p : ps->particles()) {
        const glm::vec2 centre = glm::vec2(p.position) * k;
        const float half = 0.5f * ps->CurrentSize(p) * k;
        AppendQuad(list, toWorld, centre - glm::vec2(half), centre + glm::vec2(half),
                   glm::vec2(0.0f), glm::vec2(1.0f), ps->CurrentColor(p) * tint, texture);
    }
}

}  // namespace engine
