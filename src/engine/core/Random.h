#pragma once

#include <cstdint>

namespace engine {

/// The global seedable generator (xorshift128). Same sequence on every platform and standard
/// library, so seeded layouts never change.
class Random {
  public:
    static void InitState(std::int32_t seed);
    /// An integer in [min, max); min when max <= min.
    static std::int32_t Range(std::int32_t min, std::int32_t max) {
        if (max <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Next() % span));
    }
    /// A float in [min, max], both ends included.
    static float Range(float min, float max) { return min + (max - min) * value(); }
    /// A float in [0, 1], both ends included.
    static float value() {
        // 23 random bits over 2^23 - 1 reaches both 0 and 1 exactly.
        return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
    }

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
    // Inline: the decoration's sampling and the particles draw tens of thousands a level.
    static std::uint32_t Next() {
        if (!seeded_) InitState(0);
        const std::uint32_t t = x_ ^ (x_ << 11);
        x_ = y_;
        y_ = z_;
        z_ = w_;
        w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
        return w_;
    }
    static inline std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
    static inline bool seeded_ = false;
};

}  // namespace engine
