/*
 * Keeps each light listed from construction to destruction and reads its direction from the node,
 * so turning the node turns the light.
 */
#include "engine/render/Light.h"

#include "engine/render/ComponentRegistry.h"

namespace engine {

Light::Light() {
    ComponentRegistry<Light>::Add(this);
}

Light::~Light() {
    ComponentRegistry<Light>::Remove(this);
}

glm::vec3 Light::direction() const {
    return node()->forward();
}

const std::vector<Light*>& Light::allLights() {
    return ComponentRegistry<Light>::all();
}

}  // namespace engine
