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

/// A collection of kept results (e.g. a bounded list of earlier builds' outputs) that
/// KeptBuilds::ForgetAll empties; a function-local static hands it out.
template <class C>
class KeptStore {
  public:
    C& Get() {
        if (!registered_) {
            registered_ = true;
            KeptBuilds::OnForget([this] { items_ = C{}; });
        }
        return items_;
    }

  private:
    C items_{};
    bool registered_ = false;
};

/// One value made on first use and kept for later builds (a function-local static that
/// KeptBuilds::ForgetAll can empty).
template <class T>
class KeptBuild {
  public:
    template <class Make>
    const T& Get(Make&& make) {
        std::optional<T>& value = value_.Get();
        if (!value) value.emplace(std::forward<Make>(make)());
        return *value;
    }

  private:
    KeptStore<std::optional<T>> value_;
};

}  // namespace engine
