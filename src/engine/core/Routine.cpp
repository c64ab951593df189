/*
 * Logs what escapes a routine, and records each wait as the frame and game time that
 * RoutineScheduler::ResumeDue checks before resuming.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // A throwing routine ends; the game never relies on exceptions crossing a wait.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::Log(std::string("Routine ended by exception: ") + e.what());
    } catch (...) {
        Debug::Log("Routine ended by exception");
    }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().resumeFrame = Time::frameCount() + 1;
    // Minus infinity passes every time check, which also clears the deadline left by an earlier
    // Seconds wait.
    h.promise().resumeTime = -std::numeric_limits<double>::infinity();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    // Even Seconds{0} awaited in frame 7 goes on in frame 8 at the earliest.
    h.promise().resumeFrame = Time::frameCount() + 1;
    h.promise().resumeTime = Time::timeAsDouble() + static_cast<double>(seconds);
}

}  // namespace engine
