#pragma once

#include <cstdint>

namespace engine {

/// The global seedable generator (xorshift128). Same sequence on every platform and standard
/// library, so seeded layouts never change.
class Random {
  public:
    static void InitState(std::int32_t seed);
    /// An integer in [min, max); min when max <= min.
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// A float in [0, 1], both ends included.
    static float value();

    /// The generator's whole state, so that a result known to follow from one state can be
    /// reused and the generator left exactly where making it would have left it.
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
        bool seeded = false;
        friend bool operator==(const State&, const State&) = default;
    };
    static State state() { return {x_, y_, z_, w_, seeded_}; }
    static void SetState(const State& s) {
        x_ = s.x;
        y_ = s.y;
        z_ = s.z;
        w_ = s.w;
        seeded_ = s.seeded;
    }

  private:
    static std::uint32_t Next();
    static inline std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
    static inline bool seeded_ = false;
};

}  // namespace engine
