#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/core/ObjectMemory.h"

namespace engine {

/// Identifies a started routine so it can be stopped; 0 means none.
using RoutineId = std::uint64_t;

/// A frame routine: a coroutine that runs at once, inside its caller, up to its first wait, and
/// is then resumed by the scene. Hand it to Component::StartRoutine, which owns it from then on.
/// Arguments are taken by value: a routine outlives the call that made it.
class Routine {
  public:
    struct promise_type {
        // The earliest frame and game time at which the routine may go on.
        std::int64_t resumeFrame = 0;
        double resumeTime = -std::numeric_limits<double>::infinity();

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        // Suspend at the end so the owner, not the coroutine, destroys the frame.
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from the engine's object memory: a level build starts a routine for
        // each of hundreds of its tiles.
        static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            ObjectMemory::Free(p, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// `co_await NextFrame{}`: go on in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await Seconds{t}`: go on in the first frame in which t seconds of scaled game time have
/// passed (never in the frame of the wait itself).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
