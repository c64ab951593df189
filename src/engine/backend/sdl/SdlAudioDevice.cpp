/*
 * Feeds the mixers' sound to an SDL audio device: once a device is open, SDL calls back for
 * samples on its own thread until Close. Open and OpenInBackground both begin with Close and share
 * OpenNow, which undoes its subsystem start on failure, so a failed open leaves the object closed
 * and reusable. The callback reads the format fields without a lock, which relies on their being
 * written while the device is still paused.
 */
#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"

namespace engine {

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

void SdlAudioDevice::OpenInBackground(const Settings& settings) {
    // Also joins an earlier opener; assigning to a std::thread that is still joinable would
    // terminate the program.
    Close();
    // The settings are captured by value because the caller's object may be gone before the thread
    // reads them.
    opener_ = std::thread([this, settings] {
        OpenNow(settings);
        // SDL keeps per-thread state (its error text) for every thread that calls it; only
        // threads SDL made itself free theirs on the way out.
        SDL_TLSCleanup();
    });
}

bool SdlAudioDevice::Open(const Settings& settings) {
    Close();
    return OpenNow(settings);
}

bool SdlAudioDevice::OpenNow(const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("Audio: no sound (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    audioSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = settings.sampleRate;
    want.format = AUDIO_F32SYS;
    // Clamped before the narrowing cast, so a request for 0 channels becomes 1 and 300 becomes 8
    // instead of wrapping.
    want.channels = static_cast<Uint8>(std::clamp(settings.channels, 1, 8));
    want.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 64, 8192));
    want.callback = [](void* user, Uint8* stream, int len) { Callback(user, stream, len); };
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and channel count may differ: the mixer resamples and maps channels itself. The
    // sample format stays float so the callback can write mixed frames directly.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() +
                   "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        return false;
    }
    // SDL opens a device paused, so the callback cannot run before the unpause below; the format
    // and the counter must be set by then.
    sampleRate_ = have.freq;
    channels_ = have.channels;
    framesMixed_ = 0;
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) == "dummy")
        Debug::Log("Audio: the dummy sound driver plays nothing; the game runs silent");
    else
        Debug::Log("Audio: " + std::string(driver ? driver : "sound device") + " at " +
                   std::to_string(have.freq) + " Hz, " + std::to_string(int(have.channels)) +
                   (have.channels == 1 ? " channel" : " channels"));
    return true;
}

void SdlAudioDevice::Close() {
    // The join comes first because the opener thread writes device_ and audioSubsystem_; testing
    // them earlier could miss a device about to open.
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    if (audioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
    }
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    const int channels = std::max(dev->channels_, 1);
    // One frame holds a float for each channel: 8192 bytes in stereo are 2048 samples, or 1024
    // frames.
    const int frames = bytes / int(sizeof(float)) / channels;
    auto* out = reinterpret_cast<float*>(stream);
    AudioMixer::MixAll(out, frames, channels, dev->sampleRate_);
    // Holds the mix to the nominal float range, so a sample of 1.3 goes out as 1.0.
    for (int i = 0; i < frames * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    dev->framesMixed_ += std::uint64_t(frames);
}

}  // namespace engine
