#include "engine/backend/web/WebAudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cmath>

#include <emscripten.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr int kChannels = 2;
// 4 x 1024 frames at 48 kHz is 85 ms queued: enough for a frame that comes late, little
// enough that a sound starts with the frame that asked for it.
constexpr int kBufferFrames = 1024;
constexpr int kBufferCount = 4;

// clang-format off
EM_JS(void, ParcelhopResumeAudioOnFirstTouch, (), {
    // Browsers start a page's audio only inside a touch, click or key press. iOS Safari also
    // suspends (or "interrupts") it again after a call or a trip to the home screen, so every
    // later touch, and coming back to the page, tries again; once running, each is a no-op.
    const resume = () => {
        const ctx = AL.currentCtx ? AL.currentCtx.audioCtx : null;
        if (ctx && ctx.state !== "running") {
            const started = ctx.resume();
            if (started && started.catch) started.catch(() => {});
        }
    };
    for (const type of ["touchend", "pointerup", "mousedown", "keydown", "click"])
        document.addEventListener(type, resume, true);
    document.addEventListener("visibilitychange", () => {
        if (!document.hidden) resume();
    });
});
// clang-format on

}  // namespace

WebAudioOutput::~WebAudioOutput() {
    if (source_) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool WebAudioOutput::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Debug::Log("Audio: this browser gives no audio output; the game runs silent");
        return false;
    }
    device_ = device;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Debug::Log("Audio: no audio context; the game runs silent");
        return false;
    }
    context_ = context;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate > 0 ? rate : 48000;
    alGenSources(1, &source_);
    buffers_.resize(kBufferCount);
    alGenBuffers(kBufferCount, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        Debug::Log("Audio: the browser's OpenAL refused a source; the game runs silent");
        return false;
    }
    mix_.resize(std::size_t(kBufferFrames) * kChannels);
    pcm_.resize(mix_.size());
    for (unsigned b : buffers_)
        Fill(b);
    alSourceQueueBuffers(source_, kBufferCount, buffers_.data());
    alSourcePlay(source_);
    ParcelhopResumeAudioOnFirstTouch();
    Debug::Log("Audio: Web Audio at " + std::to_string(sampleRate_) +
               " Hz, heard after the first touch");
    return true;
}

void WebAudioOutput::Fill(unsigned buffer) {
    AudioMixer::MixAll(mix_.data(), kBufferFrames, kChannels, sampleRate_);
    for (std::size_t i = 0; i < mix_.size(); ++i) {
        const float v = std::clamp(mix_[i], -1.0f, 1.0f);
        pcm_[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(std::int16_t)), sampleRate_);
    framesMixed_ += kBufferFrames;
}

void WebAudioOutput::Pump() {
    if (!source_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        Fill(buffer);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    // After a stall (a hidden tab) the queue ran dry and the source stopped.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
}

}  // namespace engine
