#pragma once

#include <vector>

/// The background music: a cheerful 64-second loop (32 bars at 120 beats a minute, in C major:
/// two verses, a softer bridge, a last verse with a glockenspiel on top) for marimba melody,
/// plucked offbeat chords, bouncy bass and light percussion. Its end runs seamlessly into its
/// start, ringing notes and echoes included.
namespace content::sound {

inline constexpr float kMusicPeak = 0.3f;  // about -10.5 dBFS: the effects sit well above it
inline constexpr int kMusicBars = 32;
inline constexpr float kMusicBeatsPerMinute = 120.0f;

/// Interleaved stereo at synth::kRate, exactly kMusicBars bars long.
std::vector<float> MusicLoop();

}  // namespace content::sound
