/*
 * Drives the frames: each turn polls input first, then gives the scene its time step and a drawing
 * callback.
 */
#include "engine/backend/FrameLoop.h"

#include "engine/backend/Backend.h"
#include "engine/core/Scene.h"

namespace engine {

void RunFrameLoop(Scene& scene, Backend& backend, const std::function<bool()>& keepGoing) {
    while (keepGoing() && backend.PollInput()) {
        scene.RunFrame(backend.FrameSeconds(), [&] { backend.Present(scene); });
    }
}

}  // namespace engine
