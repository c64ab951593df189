#pragma once

namespace engine {
class Node;
}

namespace content {

/// The audio and haptics managers on the "AudioVibManagers" node, with the game's mixer
/// (everything through "Master", exposed as "MasterVolume"; the music also through "Music",
/// exposed as "MusicVolume" and stored at -80 dB so it fades in) and one child node per sound
/// source carrying its synthesised clip.
void BuildAudioVibManagers(engine::Node* audioVib);

}  // namespace content
