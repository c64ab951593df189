/*
 * Builds sounds from sample-level parts: tones come from a sine table, a rotating oscillator or
 * decaying partials, and noise from a shift generator. Envelopes are pure functions of time,
 * whereas oscillators, noise and filters carry state, so their results depend on being stepped
 * once per sample, in order. The buffer functions at the end count in frames at kRate.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::synth {
namespace {

constexpr int kTableSize = 4096;
constexpr double kTwoPi = 6.283185307179586;

// The extra last entry repeats the start of the wave, so interpolating from entry 4095 can read
// entry 4096.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[std::size_t(i)] = float(std::sin(kTwoPi * double(i) / kTableSize));
        return t;
    }();
    return table;
}

}  // namespace

float Sine(double cycles) {
    const auto& t = SineTable();
    // Subtracting the floor also wraps negative phases: -0.25 becomes 0.75, entry 3072, which is
    // -1.
    const double x = (cycles - std::floor(cycles)) * kTableSize;
    const int i = static_cast<int>(x);
    const float f = float(x - double(i));
    return t[std::size_t(i)] + (t[std::size_t(i) + 1] - t[std::size_t(i)]) * f;
}

// Next turns the point (c_, s_) by the angle w per sample; 12000 Hz is a quarter turn.
Osc::Osc(double hz, double startCycles) {
    const double w = kTwoPi * hz / kRate;
    sr_ = std::sin(w);
    cr_ = std::cos(w);
    s_ = std::sin(kTwoPi * startCycles);
    c_ = std::cos(kTwoPi * startCycles);
}

float MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float Noise::Next() {
    return Uniform() * 2.0f - 1.0f;
}

float Noise::Uniform() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return float(state_ >> 8) / float(1u << 24);
}

float Pluck(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    // A zero attack skips the division above and starts here at 1.
    return std::exp(-(t - attack) / decay);
}

float Gate(float t, float attack, float length, float release) {
    if (t < 0.0f || t >= length) return 0.0f;
    float g = t < attack ? t / attack : 1.0f;
    // Multiplying lets attack and release overlap in a short note.
    if (t > length - release) g *= (length - t) / release;
    return g;
}

LowPass::LowPass(float hz) {
    SetCutoff(hz);
}

void LowPass::SetCutoff(float hz) {
    a_ = 1.0f - std::exp(-float(kTwoPi) * hz / float(kRate));
}

float LowPass::Process(float x) {
    z_ += a_ * (x - z_);
    return z_;
}

void Svf::Set(float hz, float q) {
    // From 8000 Hz upwards the coefficient stays at 1.
    f_ = 2.0f * std::sin(float(kTwoPi / 2.0) * std::min(hz, kRate / 6.0f) / float(kRate));
    damp_ = 1.0f / std::max(q, 0.5f);
}

float Svf::Process(float x) {
    // The order matters: low_ takes the previous band_, and high_ takes the new low_.
    low_ += f_ * band_;
    high_ = x - low_ - damp_ * band_;
    band_ += f_ * high_;
    return band_;
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(std::size_t(std::max(0.0f, seconds) * float(kRate)), 0.0f);
}

void FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds) {
    const std::size_t in = std::min(s.size(), std::size_t(inSeconds * float(kRate)));
    const std::size_t out = std::min(s.size(), std::size_t(outSeconds * float(kRate)));
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= float(i) / float(out);
}

void NormalizePeak(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float x : s)
        m = std::max(m, std::abs(x));
    // An empty or silent buffer has no peak to divide by.
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& x : s)
        x *= g;
}

void AddPartials(std::vector<float>& out, float start, float f0, float gain,
                 const std::vector<Partial>& partials, float attack, float length, bool wrap) {
    if (out.empty()) return;
    const auto first = std::size_t(std::max(0.0f, start) * float(kRate));
    const auto attackFrames = std::max<std::size_t>(1, std::size_t(attack * float(kRate)));
    for (const Partial& p : partials) {
        const float hz = f0 * p.ratio;
        if (hz >= kRate * 0.45f) continue;  // above what the rate can carry
        // After 6.9 time constants exp(-6.9) is about 0.001, or -60 dB.
        const float life = length > 0.0f ? length : attack + p.decay * 6.9f;
        auto n = std::size_t(life * float(kRate));
        // A start beyond the end gives zero frames, so nothing is written.
        if (!wrap) n = std::min(n, out.size() > first ? out.size() - first : 0);
        Osc osc(hz);
        // The decay as a factor per sample, after a linear attack.
        const float fall = std::exp(-1.0f / (p.decay * float(kRate)));
        float env = gain * p.amplitude;
        const float rise = env / float(attackFrames);
        std::size_t at = wrap ? first % out.size() : first;
        for (std::size_t i = 0; i < n; ++i) {
            out[at] += (i < attackFrames ? rise * float(i) : env) * osc.Next();
            if (i >= attackFrames) env *= fall;
            if (++at == out.size()) at = 0;  // only reached when wrapping
        }
    }
}

}  // namespace content::synth
