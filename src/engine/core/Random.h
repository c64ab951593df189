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
        return InRange(min, max, Next());
    }
    /// A float in [min, max], both ends included.
    static float Range(float min, float max) { return min + (max - min) * value(); }
    /// A float in [0, 1], both ends included.
    static float value() { return Unit(Next()); }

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

    /// The global generator taken for a tight loop and given back when this goes: the very
    /// draws the global calls would make, from a state the compiler can keep in registers
    /// (the global one is written back at every draw). Nothing else may draw meanwhile.
    class Borrowed {
      public:
        Borrowed() : s_(state()) {}
        ~Borrowed() { SetState(s_); }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;

        std::int32_t Range(std::int32_t min, std::int32_t max) {
            if (max <= min) return min;
            return InRange(min, max, Next());
        }
        float Range(float min, float max) { return min + (max - min) * value(); }
        float value() { return Unit(Next()); }

      private:
        std::uint32_t Next() {
            if (!s_.seeded) s_ = Seeded(0);
            return Step(s_.x, s_.y, s_.z, s_.w);
        }
        State s_;
    };

  private:
    static State Seeded(std::int32_t seed) {
        // Spread the seed over the four words with the Knuth multiplier, as xorshift needs a
        // non-zero state.
        State s;
        s.x = static_cast<std::uint32_t>(seed);
        s.y = s.x * 1812433253u + 1u;
        s.z = s.y * 1812433253u + 1u;
        s.w = s.z * 1812433253u + 1u;
        s.seeded = true;
        return s;
    }
    // One xorshift128 step; the new w is the draw.
    static std::uint32_t Step(std::uint32_t& x, std::uint32_t& y, std::uint32_t& z,
                              std::uint32_t& w) {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // 23 random bits over 2^23 - 1 reaches both 0 and 1 exactly.
    static float Unit(std::uint32_t bits) {
        return static_cast<float>(bits & 0x7FFFFFu) / 8388607.0f;
    }
    static std::int32_t InRange(std::int32_t min, std::int32_t max, std::uint32_t bits) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<std::int32_t>(min + static_cast<std::int64_t>(bits % span));
    }
    // Inline: the decoration's sampling and the particles draw tens of thousands a level.
    static std::uint32_t Next() {
        if (!seeded_) InitState(0);
        return Step(x_, y_, z_, w_);
    }
    static inline std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
    static inline bool seeded_ = false;
};

}  // namespace engine
