#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace engine {

/// What a build makes once and hands to every later one: meshes of one shape, samplings and
/// paths a level built again asks for anew. Each keeper says how to drop what it holds, so
/// that a benchmark can time a first build again in a process that has built before. The game
/// never drops them; builds run on the main thread.
class KeptBuilds {
  public:
    /// Called by a keeper when it first keeps something; `forget` drops all it keeps.
    static void OnForget(std::function<void()> forget);
    /// Drops everything every keeper holds: the next build makes it all again, as the first
    /// build in a fresh process does. For benchmarks, between plays, never mid-play.
    static void ForgetAll();
};

/// One value made on first use and kept for later builds (a function-local static that
/// KeptBuilds::ForgetAll can empty).
template <class T>
class KeptBuild {
  public:
    template <class Make>
    const T& Get(Make&& make) {
        if (!value_) {
            value_.emplace(std::forward<Make>(make)());
            if (!registered_) {
                registered_ = true;
                KeptBuilds::OnForget([this] { value_.reset(); });
            }
        }
        return *value_;
    }

  private:
    std::optional<T> value_;
    bool registered_ = false;
};

}  // namespace engine
