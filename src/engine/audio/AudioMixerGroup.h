#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioMixer;

/// A group of an audio mixer, as sources and parameters refer to it. Reads as invalid once its
/// mixer is gone.
struct AudioMixerGroup {
    std::weak_ptr<AudioMixer> mixer;
    int index = -1;

    bool valid() const { return index >= 0 && !mixer.expired(); }
    explicit operator bool() const { return valid(); }
    /// The group's name, or empty when invalid.
    std::string name() const;
};

}  // namespace engine
