/*
 * Each frame sets the glint's offset and colour afresh from absolute time, so no error builds up.
 */
#include "objects/WaterHighlight.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

void WaterHighlight::Start() {
    restPosition_ = node()->localPosition();
}

float WaterHighlight::Phase(float t, glm::vec3 p) const {
    constexpr float kTwoPi = 6.2831853f;
    // A period of zero or less counts as one second, which avoids dividing by zero.
    return kTwoPi * t / (period > 0.0f ? period : 1.0f) + 1.7f * p.x + 0.9f * p.z;
}

void WaterHighlight::Update() {
    // The parent's place, not ours: ours moves with the sway.
    const engine::Node* anchor = node()->parent() ? node()->parent() : node();
    const float phase = Phase(engine::Time::time(), anchor->position());
    node()->SetLocalPosition(restPosition_ + glm::vec3(drift * std::sin(phase), 0.0f, 0.0f));
    // Doubling the phase gives two brightenings per sway; the halves map sine's -1..1 to the mix
    // range 0..1.
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->material().SetColor(
            glm::mix(dimColor, brightColor, 0.5f + 0.5f * std::sin(2.0f * phase)));
}
