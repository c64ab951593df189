/*
 * Clears key presses, and on Reset also the touches and the mouse state.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
}

void Input::Reset() {
    touches_.clear();
    mouseHeld_ = false;
    mousePosition_ = glm::vec2(0.0f);
    BeginFrame();
}

}  // namespace engine
