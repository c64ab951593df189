#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace content {

struct SoundBank;

/// The audio and haptics managers on the "AudioVibManagers" node, with the game's mixer
/// (everything through "Master", exposed as "MasterVolume"; the music also through "Music",
/// exposed as "MusicVolume"; both stored at -80 dB, silent until the audio manager starts) and
/// one child node per sound source carrying its synthesised clip (given a few frames later when
/// the synthesis is still running and the bank allows late delivery).
void BuildAudioVibManagers(engine::Node* audioVib);
/// The same with the clips from `bank`, asked at once and then every frame until it answers
/// with one; until then effects go unheard and the music waits for its clip.
void BuildAudioVibManagers(engine::Node* audioVib, std::function<const SoundBank*()> bank);

}  // namespace content
