#pragma once

#include <vector>

/// The game's sound effects, synthesised: mono samples at synth::kRate, each faded in and
/// out and peaking at kEffectPeak.
namespace content::sound {

inline constexpr float kEffectPeak = 0.63f;  // -4 dBFS: room for the music underneath

std::vector<float> LevelPassed();    // a brass fanfare: a quick run up into a held major chord
std::vector<float> SwitchHit();      // a mechanical click and clunk, then a short motor whirr
std::vector<float> GateOpen();       // an airy swoosh under two rising bell notes
std::vector<float> GateBlocked();    // a dull wooden thunk with a low falling bonk
std::vector<float> ColorChange();    // a bubbly rising bloop and a scatter of sparkles
std::vector<float> BridgeCross();    // a whoosh: noise through a band sweeping up and back
std::vector<float> PackagePickup();  // a bright two-note glockenspiel chime
std::vector<float> Coins();          // three small coin clinks
std::vector<float> CoinsEarned();    // a cascade of coins over a rising shimmer
std::vector<float> ButtonPress();    // a short bright tock
std::vector<float> ButtonClose();    // a softer falling double tick
std::vector<float> Error();          // two low buzzes
std::vector<float> Purchase();       // a till: drawer clack, then a ringing bell

}  // namespace content::sound
