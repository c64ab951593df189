/*
 * Picks one directional light from the scene, the first active one found, and adds the global
 * ambient colours for the shaders.
 */
#include "engine/backend/gl/GlLighting.h"

#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace engine::gl {

GlLighting GlLighting::FromScene(const Scene& scene) {
    GlLighting l;
    l.toLight = glm::normalize(l.toLight);
    for (const Light* light : Light::allLights()) {
        if (!light->node() || light->node()->scene() != &scene || !light->isActiveAndEnabled())
            continue;
        // The light's direction is negated because toLight points from the surface back to the
        // light.
        l.toLight = -glm::normalize(light->direction());
        l.color = light->color * light->intensity;
        break;
    }
    l.ambientSky = RenderSettings::ambientSkyColor;
    l.ambientGround = RenderSettings::ambientGroundColor;
    return l;
}

}  // namespace engine::gl
