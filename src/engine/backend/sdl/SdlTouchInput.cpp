#include "engine/backend/sdl/SdlTouchInput.h"

namespace engine {

void SdlTouchInput::Handle(const SDL_Event& e, int screenWidth, int screenHeight) {
    TouchTracker::Kind kind;
    switch (e.type) {
        case SDL_FINGERDOWN:
            kind = TouchTracker::Kind::Down;
            break;
        case SDL_FINGERMOTION:
            kind = TouchTracker::Kind::Move;
            break;
        case SDL_FINGERUP:
            kind = TouchTracker::Kind::Up;
            break;
        default:
            return;
    }
    const SDL_TouchFingerEvent& f = e.tfinger;
    // SDL gives fractions of the window from its top left; the game counts pixels from the
    // bottom left.
    const glm::vec2 pos(f.x * float(screenWidth), (1.0f - f.y) * float(screenHeight));
    tracker_.Handle(
        TouchTracker::Event{kind, std::int64_t(f.touchId), std::int64_t(f.fingerId), pos});
}

}  // namespace engine
