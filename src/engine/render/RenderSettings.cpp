/*
 * Restores the shared look by assigning literals that repeat the header's initialisers; change
 * both together.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
    ambientSkyColor = {0.80f, 0.88f, 1.00f};
    ambientGroundColor = {0.62f, 0.64f, 0.72f};
    skyTopColor = {0.47f, 0.74f, 0.95f};
    skyBottomColor = {0.93f, 0.97f, 1.00f};
    blobShadowStrength = 0.35f;
}

}  // namespace engine
