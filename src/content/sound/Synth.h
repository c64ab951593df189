#pragma once

#include <cstdint>
#include <vector>

/// Small building blocks for the game's synthesised sounds: a table sine, seeded noise,
/// envelopes, filters and buffer finishing. Everything is deterministic, so every run of the
/// game plays the very same samples.
namespace content::synth {

inline constexpr int kRate = 48000;

/// sin(2 pi cycles), from a table: fast enough to run millions of partials at start-up.
float Sine(double cycles);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float MidiHz(float note);

/// A steady sine by rotation: cheaper than any table for long runs at one frequency.
class Osc {
  public:
    explicit Osc(double hz, double startCycles = 0.0);
    float Next() {
        const double s = s_;
        const double c = c_;
        s_ = s * cr_ + c * sr_;
        c_ = c * cr_ - s * sr_;
        return float(s);
    }

  private:
    double s_, c_, sr_, cr_;
};

/// White noise in [-1, 1] from a seeded xorshift generator.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next();
    /// In [0, 1).
    float Uniform();

  private:
    std::uint32_t state_;
};

/// Linear attack to 1, then exponential decay with the given time constant (seconds).
float Pluck(float t, float attack, float decay);
/// Attack, hold at 1, then a linear release to 0 at `length`.
float Gate(float t, float attack, float length, float release);

/// One-pole low-pass; cutoff in Hz.
class LowPass {
  public:
    explicit LowPass(float hz);
    void SetCutoff(float hz);
    float Process(float x);

  private:
    float a_ = 0.0f;
    float z_ = 0.0f;
};

/// State-variable filter (Chamberlin); band and low outputs; cutoff may move every sample.
class Svf {
  public:
    Svf(float hz, float q) { Set(hz, q); }
    void Set(float hz, float q);
    /// Returns the band-pass output; low() and high() read the other two.
    float Process(float x);
    float low() const { return low_; }
    float high() const { return high_; }

  private:
    float f_ = 0.0f;
    float damp_ = 1.0f;
    float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

/// A mono buffer of `seconds` of silence.
std::vector<float> Silence(float seconds);
/// Fades the first and last stretches to zero (no click at either end).
void FadeEdges(std::vector<float>& samples, float inSeconds, float outSeconds);
/// Scales so that the largest magnitude is `peak`.
void NormalizePeak(std::vector<float>& samples, float peak);
/// Additive tone with partials at ratios of f0, each with its own amplitude and decay, added
/// into out from `start` seconds on.
struct Partial {
    float ratio;
    float amplitude;
    float decay;
};
/// A partial lives until it has died away by 60 dB, or for `length` seconds when that is given.
/// With `wrap`, whatever runs past the end of out comes round to its start (music loops).
void AddPartials(std::vector<float>& out, float start, float f0, float gain,
                 const std::vector<Partial>& partials, float attack = 0.002f, float length = 0.0f,
                 bool wrap = false);

}  // namespace content::synth
