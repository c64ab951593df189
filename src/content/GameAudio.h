#pragma once

namespace engine {
class Node;
}

namespace content {

/// The audio and haptics managers on the "AudioVibManagers" node, with the game's mixer
/// (everything through "Master", exposed as "MasterVolume"; the music also through "Music",
/// exposed as "MusicVolume"; both stored at -80 dB, silent until the audio manager starts) and
/// one child node per sound source carrying its synthesised clip.
void BuildAudioVibManagers(engine::Node* audioVib);

}  // namespace content
