#include "content/sound/SoundEffects.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Synth.h"

namespace content::sound {
namespace {

using namespace content::synth;

// Partials of a struck metal bar (glockenspiel): strongly inharmonic, upper ones die fast.
std::vector<Partial> Glock(float decay) {
    return {{1.0f, 1.0f, decay}, {2.756f, 0.35f, decay * 0.35f}, {5.404f, 0.15f, decay * 0.15f}};
}

// A small coin: bright inharmonic ring, very short.
void Clink(std::vector<float>& out, float start, float hz, float gain, Noise& noise) {
    AddPartials(
        out, start, hz, gain,
        {{1.0f, 1.0f, 0.09f}, {1.47f, 0.6f, 0.06f}, {2.09f, 0.45f, 0.045f}, {2.76f, 0.3f, 0.03f}},
        0.0008f);
    // The tick of metal on metal.
    const auto first = std::size_t(start * float(kRate));
    Svf hp(5000.0f, 0.7f);
    for (std::size_t i = 0; i < 160 && first + i < out.size(); ++i) {
        hp.Process(noise.Next());
        out[first + i] += gain * 0.5f * hp.high() * (1.0f - float(i) / 160.0f);
    }
}

// Band-limited sawtooth-like brass note: harmonics up to 8 kHz, brightness opening with the
// attack, a touch of vibrato once held.
void Brass(std::vector<float>& out, float start, float note, float length, float gain) {
    const float f0 = MidiHz(note);
    const auto first = std::size_t(start * float(kRate));
    const auto n = std::size_t(length * float(kRate));
    const int harmonics = std::min(12, int(8000.0f / f0));
    double phase = 0.0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float vibrato = 1.0f + 0.004f * std::min(1.0f, t / 0.3f) * Sine(5.5 * t);
        phase += double(f0 * vibrato) / kRate;
        // The tone opens up over the first 60 ms, as a player's lips start to buzz.
        const float bright = 0.35f + 0.65f * std::min(1.0f, t / 0.06f);
        float x = 0.0f;
        float weight = 1.0f;
        for (int h = 1; h <= harmonics; ++h) {
            x += Sine(phase * h) * weight / float(h);
            weight *= bright;
        }
        out[first + i] += gain * x * Gate(t, 0.012f, length, std::min(0.12f, length * 0.4f));
    }
}

std::vector<float> Finish(std::vector<float> s, float outSeconds = 0.01f) {
    NormalizePeak(s, kEffectPeak);
    FadeEdges(s, 0.001f, outSeconds);
    return s;
}

}  // namespace

std::vector<float> LevelPassed() {
    auto s = Silence(2.0f);
    // G4 C5 E5 in quick triplets, then the held chord with the top note ringing over it.
    Brass(s, 0.00f, 67, 0.13f, 0.8f);
    Brass(s, 0.12f, 72, 0.13f, 0.8f);
    Brass(s, 0.24f, 76, 0.13f, 0.8f);
    for (float note : {72.0f, 76.0f, 79.0f})
        Brass(s, 0.38f, note, 1.3f, 0.45f);
    Brass(s, 0.38f, 84, 1.35f, 0.6f);
    // A bright cymbal shimmer on the chord.
    Noise noise(11);
    Svf hp(7000.0f, 0.7f);
    const auto first = std::size_t(0.38f * kRate);
    for (std::size_t i = 0; first + i < s.size(); ++i) {
        hp.Process(noise.Next());
        s[first + i] += 0.18f * hp.high() * Pluck(float(i) / kRate, 0.004f, 0.35f);
    }
    AddPartials(s, 0.38f, MidiHz(96), 0.12f, Glock(0.5f));
    return Finish(std::move(s), 0.15f);
}

std::vector<float> SwitchHit() {
    auto s = Silence(0.42f);
    Noise noise(23);
    // Click: a few milliseconds of bright noise over a hard wooden tone.
    Svf bp(3500.0f, 1.5f);
    for (std::size_t i = 0; i < 240; ++i)
        s[i] += 0.8f * bp.Process(noise.Next()) * (1.0f - float(i) / 240.0f);
    AddPartials(s, 0.0f, 820.0f, 0.5f, {{1.0f, 1.0f, 0.02f}, {2.3f, 0.4f, 0.01f}}, 0.0005f);
    // Clunk: the lever landing.
    AddPartials(s, 0.055f, 190.0f, 0.9f, {{1.0f, 1.0f, 0.05f}, {2.1f, 0.5f, 0.025f}}, 0.001f);
    // Whirr: the board starting to move, a buzzy tone rising under a low-pass.
    LowPass lp(1400.0f);
    double phase = 0.0;
    const auto first = std::size_t(0.09f * kRate);
    for (std::size_t i = 0; first + i < s.size(); ++i) {
        const float t = float(i) / kRate;
        phase += (140.0 + 260.0 * std::min(1.0f, t / 0.22f)) / kRate;
        const float square = Sine(phase) + Sine(phase * 3) / 3.0f + Sine(phase * 5) / 5.0f;
        s[first + i] += 0.28f * lp.Process(square) * Gate(t, 0.02f, 0.3f, 0.12f);
    }
    return Finish(std::move(s), 0.03f);
}

std::vector<float> GateOpen() {
    auto s = Silence(1.1f);
    Noise noise(37);
    Svf bp(800.0f, 2.0f);
    for (std::size_t i = 0; i < std::size_t(0.4f * kRate); ++i) {
        const float t = float(i) / kRate;
        bp.Set(700.0f + 3300.0f * (t / 0.4f), 2.0f);
        s[i] += 0.5f * bp.Process(noise.Next()) * Gate(t, 0.15f, 0.4f, 0.2f);
    }
    AddPartials(s, 0.06f, MidiHz(79), 0.6f, Glock(0.35f));  // G5
    AddPartials(s, 0.16f, MidiHz(86), 0.7f, Glock(0.45f));  // D6
    return Finish(std::move(s), 0.05f);
}

std::vector<float> GateBlocked() {
    auto s = Silence(0.4f);
    Noise noise(41);
    // Thunk: a falling low sine with a knock of dull noise on top.
    double phase = 0.0;
    LowPass lp(600.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        phase += (55.0 + 75.0 * std::exp(-t / 0.05f)) / kRate;
        s[i] += Sine(phase) * Pluck(t, 0.002f, 0.09f);
        if (i < 1200) s[i] += 0.7f * lp.Process(noise.Next()) * (1.0f - float(i) / 1200.0f);
    }
    // Bonk: a short, low, slightly sour two-tone.
    AddPartials(s, 0.0f, 196.0f, 0.4f, {{1.0f, 1.0f, 0.07f}, {2.0f, 0.3f, 0.04f}});
    AddPartials(s, 0.0f, 185.0f, 0.3f, {{1.0f, 1.0f, 0.07f}});
    return Finish(std::move(s), 0.04f);
}

std::vector<float> ColorChange() {
    auto s = Silence(0.7f);
    // Bloop: a sine gliding up with a bubble's wobble.
    double phase = 0.0;
    for (std::size_t i = 0; i < std::size_t(0.16f * kRate); ++i) {
        const float t = float(i) / kRate;
        const float hz = 300.0f + 900.0f * (t / 0.16f) * (t / 0.16f);
        phase += hz * (1.0f + 0.03f * Sine(28.0 * t)) / kRate;
        s[i] += 0.8f * Sine(phase) * Gate(t, 0.005f, 0.16f, 0.05f);
    }
    // Sparkles: tiny bells scattered up the scale.
    Noise noise(53);
    const float notes[] = {88, 91, 93, 96, 98, 100};
    for (int k = 0; k < 6; ++k) {
        const float at = 0.1f + 0.055f * float(k) + 0.02f * noise.Uniform();
        AddPartials(s, at, MidiHz(notes[k]), 0.35f - 0.03f * float(k), Glock(0.12f));
    }
    return Finish(std::move(s), 0.05f);
}

std::vector<float> BridgeCross() {
    auto s = Silence(1.3f);
    Noise noise(67);
    Svf bp(400.0f, 1.5f);
    LowPass smooth(3000.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float u = t / 1.3f;
        // Up fast, back down slowly: the rush of air as the car drops away.
        const float centre = 350.0f + 2600.0f * std::sin(3.14159f * std::pow(u, 0.6f));
        bp.Set(centre, 1.6f);
        const float swell = std::sin(3.14159f * std::pow(u, 0.7f));
        s[i] += 0.9f * smooth.Process(bp.Process(noise.Next())) * swell * swell;
        // A faint rising tone, the rails singing.
        phase += (220.0 + 330.0 * u) / kRate;
        s[i] += 0.05f * Sine(phase) * swell;
    }
    return Finish(std::move(s), 0.1f);
}

std::vector<float> PackagePickup() {
    auto s = Silence(0.8f);
    AddPartials(s, 0.0f, MidiHz(88), 0.8f, Glock(0.22f));   // E6
    AddPartials(s, 0.075f, MidiHz(95), 1.0f, Glock(0.3f));  // B6
    return Finish(std::move(s), 0.05f);
}

std::vector<float> Coins() {
    auto s = Silence(0.5f);
    Noise noise(71);
    Clink(s, 0.0f, 2350.0f, 0.9f, noise);
    Clink(s, 0.06f, 2950.0f, 1.0f, noise);
    Clink(s, 0.13f, 2650.0f, 0.7f, noise);
    return Finish(std::move(s), 0.03f);
}

std::vector<float> CoinsEarned() {
    auto s = Silence(1.6f);
    Noise noise(83);
    const float pitches[] = {2350.0f, 2650.0f, 2950.0f, 3150.0f, 2500.0f};
    float at = 0.0f;
    for (int k = 0; k < 18; ++k) {
        const float gain = 0.9f - 0.035f * float(k);
        Clink(s, at, pitches[k % 5] * (1.0f + 0.02f * noise.Next()), gain, noise);
        at += 0.045f + 0.035f * noise.Uniform();
    }
    // Rising shimmer under the coins.
    for (int k = 0; k < 5; ++k)
        AddPartials(s, 0.1f + 0.17f * float(k), MidiHz(84.0f + float(k) * 2.0f + (k > 2)), 0.25f,
                    Glock(0.3f));
    return Finish(std::move(s), 0.1f);
}

std::vector<float> ButtonPress() {
    auto s = Silence(0.09f);
    AddPartials(s, 0.0f, 1560.0f, 1.0f, {{1.0f, 1.0f, 0.012f}, {2.0f, 0.25f, 0.006f}}, 0.0006f);
    AddPartials(s, 0.0f, 380.0f, 0.5f, {{1.0f, 1.0f, 0.015f}}, 0.0008f);
    return Finish(std::move(s), 0.02f);
}

std::vector<float> ButtonClose() {
    auto s = Silence(0.14f);
    AddPartials(s, 0.0f, 1250.0f, 0.8f, {{1.0f, 1.0f, 0.012f}}, 0.0006f);
    AddPartials(s, 0.05f, 830.0f, 1.0f, {{1.0f, 1.0f, 0.016f}, {2.0f, 0.2f, 0.008f}}, 0.0006f);
    return Finish(std::move(s), 0.03f);
}

std::vector<float> Error() {
    auto s = Silence(0.36f);
    LowPass lp(2200.0f);
    for (int k = 0; k < 2; ++k) {
        const float start = 0.16f * float(k);
        const auto first = std::size_t(start * kRate);
        double a = 0.0, b = 0.0;
        for (std::size_t i = 0; i < std::size_t(0.13f * kRate); ++i) {
            const float t = float(i) / kRate;
            a += 146.0 / kRate;
            b += 151.0 / kRate;  // a slow beat against the first makes it rasp
            float x = 0.0f;
            for (int h = 1; h <= 15; h += 2)
                x += (Sine(a * h) + Sine(b * h)) / float(h);
            s[first + i] += 0.5f * lp.Process(x) * Gate(t, 0.004f, 0.13f, 0.03f);
        }
    }
    return Finish(std::move(s), 0.02f);
}

std::vector<float> Purchase() {
    auto s = Silence(1.1f);
    Noise noise(97);
    // Ka: the drawer's clack, two quick knocks.
    for (float at : {0.0f, 0.035f}) {
        Svf bp(1800.0f, 1.2f);
        const auto first = std::size_t(at * kRate);
        for (std::size_t i = 0; i < 700; ++i)
            s[first + i] +=
                0.7f * bp.Process(noise.Next()) * Pluck(float(i) / kRate, 0.0005f, 0.004f);
        AddPartials(s, at, 420.0f, 0.4f, {{1.0f, 1.0f, 0.015f}}, 0.0005f);
    }
    // Ching: the till's bell, two strikers a hair apart for the shimmer.
    const std::vector<Partial> bell = {{1.0f, 1.0f, 0.45f},
                                       {2.0f, 0.5f, 0.3f},
                                       {2.76f, 0.4f, 0.2f},
                                       {3.9f, 0.25f, 0.12f},
                                       {5.2f, 0.15f, 0.08f}};
    AddPartials(s, 0.09f, 2093.0f, 0.8f, bell, 0.001f);
    AddPartials(s, 0.095f, 2101.0f, 0.5f, bell, 0.001f);
    return Finish(std::move(s), 0.1f);
}

}  // namespace content::sound
