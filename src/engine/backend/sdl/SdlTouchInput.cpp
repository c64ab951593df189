#include "engine/backend/sdl/SdlTouchInput.h"

namespace engine {

void SdlTouchInput::Reset() {
    touches_.clear();
    sources_.clear();
}

void SdlTouchInput::BeginFrame() {
    for (std::size_t i = touches_.size(); i-- > 0;) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t.deltaPosition = glm::vec2(0.0f);
        if (sources_[i].endPending) {
            t.phase = TouchPhase::Ended;
            sources_[i].endPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
}

int SdlTouchInput::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& t : touches_)
            used = used || t.fingerId == id;
        if (!used) return id;
    }
}

int SdlTouchInput::Find(SDL_TouchID touch, SDL_FingerID finger) const {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const Source& s = sources_[i];
        const TouchPhase ph = touches_[i].phase;
        if (s.touch == touch && s.finger == finger && ph != TouchPhase::Ended &&
            ph != TouchPhase::Canceled && !s.endPending)
            return static_cast<int>(i);
    }
    return -1;
}

void SdlTouchInput::Handle(const SDL_Event& e, int screenWidth, int screenHeight) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return;
    const SDL_TouchFingerEvent& f = e.tfinger;
    // SDL gives fractions of the window from its top left; the game counts pixels from the
    // bottom left.
    const glm::vec2 pos(f.x * float(screenWidth), (1.0f - f.y) * float(screenHeight));
    const int i = Find(f.touchId, f.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (i >= 0) {
            // A down for a finger we think is still down: the up got lost; start over.
            touches_[static_cast<std::size_t>(i)].phase = TouchPhase::Canceled;
        }
        Touch t;
        t.fingerId = FreeFingerId();
        t.position = pos;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        sources_.push_back(Source{f.touchId, f.fingerId, false});
        return;
    }
    if (i < 0) return;  // motion or up of a finger that went down before we listened
    Touch& t = touches_[static_cast<std::size_t>(i)];
    t.deltaPosition += pos - t.position;
    t.position = pos;
    if (e.type == SDL_FINGERMOTION) {
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    } else if (t.phase == TouchPhase::Began) {
        sources_[static_cast<std::size_t>(i)].endPending = true;
    } else {
        t.phase = TouchPhase::Ended;
    }
}

}  // namespace engine
