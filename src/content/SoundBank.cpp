/*
 * Builds the game's clips once per process and hands the same bank to every caller. The one piece
 * of shared state is a shared future behind a mutex: whichever of Prefetch, Get, IfReady or
 * UseSilence runs first fills it, and later calls find it valid and leave it alone. Get waits on
 * that future while IfReady only polls it. The late-delivery flag stands apart and does not affect
 * the synthesis.
 */
#include "content/SoundBank.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "content/sound/MusicLoop.h"
#include "content/sound/SoundEffects.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

SoundBank Silence() {
    SoundBank bank;
    for (engine::AudioClipRef SoundBank::*clip :
         {&SoundBank::music, &SoundBank::levelPassed, &SoundBank::switchHit, &SoundBank::gateOpen,
          &SoundBank::gateBlocked, &SoundBank::colorChange, &SoundBank::bridgeCross,
          &SoundBank::packagePickup, &SoundBank::coins, &SoundBank::coinsEarned,
          &SoundBank::buttonPress, &SoundBank::buttonClose, &SoundBank::error,
          &SoundBank::purchase}) {
        // One frame is one sample per channel, so the music gets two zeros and each effect gets
        // one.
        const int channels = clip == &SoundBank::music ? 2 : 1;
        bank.*clip = engine::AudioClip::Create("silence", channels, synth::kRate,
                                               std::vector<float>(std::size_t(channels), 0.0f));
    }
    return bank;
}

SoundBank Synthesise() {
    using Maker = std::vector<float> (*)();
    struct Job {
        engine::AudioClipRef SoundBank::*clip;
        const char* name;
        Maker make;
        int channels;
    };
    // The music must stay at index 0: it is started through jobs[0], and both loops below begin at
    // 1.
    const Job jobs[] = {
        {&SoundBank::music, "bgm00", sound::MusicLoop, 2},
        {&SoundBank::levelPassed, "levelPassed", sound::LevelPassed, 1},
        {&SoundBank::switchHit, "switchHit", sound::SwitchHit, 1},
        {&SoundBank::gateOpen, "gateOpen", sound::GateOpen, 1},
        {&SoundBank::gateBlocked, "gateBlocked", sound::GateBlocked, 1},
        {&SoundBank::colorChange, "colorChange", sound::ColorChange, 1},
        {&SoundBank::bridgeCross, "bridgeCross", sound::BridgeCross, 1},
        {&SoundBank::packagePickup, "packagePickup", sound::PackagePickup, 1},
        {&SoundBank::coins, "coins", sound::Coins, 1},
        {&SoundBank::coinsEarned, "coinsEarned", sound::CoinsEarned, 1},
        {&SoundBank::buttonPress, "buttonPress", sound::ButtonPress, 1},
        {&SoundBank::buttonClose, "buttonClose", sound::ButtonClose, 1},
        {&SoundBank::error, "error", sound::Error, 1},
        {&SoundBank::purchase, "purchase", sound::Purchase, 1},
    };
    // The music is by far the longest; the effects are made on this thread beside it.
    auto music = std::async(std::launch::async, jobs[0].make);
    std::vector<std::vector<float>> made;
    for (std::size_t i = 1; i < std::size(jobs); ++i)
        made.push_back(jobs[i].make());
    // The samples of job i sit in made[i - 1], because the music has no entry there.
    SoundBank bank;
    for (std::size_t i = 1; i < std::size(jobs); ++i)
        bank.*jobs[i].clip = engine::AudioClip::Create(jobs[i].name, jobs[i].channels, synth::kRate,
                                                       std::move(made[i - 1]));
    // Blocks until the music thread is done, and rethrows here if the maker threw.
    bank.*jobs[0].clip =
        engine::AudioClip::Create(jobs[0].name, jobs[0].channels, synth::kRate, music.get());
    return bank;
}

std::mutex& BankMutex() {
    static std::mutex m;
    return m;
}

// Touch this only with BankMutex held. A future from std::async waits for its task when the last
// reference goes, so exiting early can still wait for the synthesis.
std::shared_future<SoundBank>& Pending() {
    static std::shared_future<SoundBank> bank;
    return bank;
}

std::atomic<bool> lateDelivery{false};

}  // namespace

void SoundBank::Prefetch() {
    std::lock_guard lock(BankMutex());
    if (!Pending().valid()) Pending() = std::async(std::launch::async, Synthesise).share();
}

void SoundBank::UseSilence() {
    std::lock_guard lock(BankMutex());
    if (Pending().valid()) return;
    // A promise that is already fulfilled gives a ready future, so Get and IfReady need no special
    // case for silence.
    std::promise<SoundBank> made;
    made.set_value(Silence());
    Pending() = made.get_future().share();
}

const SoundBank& SoundBank::Get() {
    Prefetch();
    // The copy lets the wait happen outside the lock; otherwise IfReady would block on the mutex
    // for the whole synthesis. The returned reference stays valid because the static future still
    // owns the result.
    std::shared_future<SoundBank> bank;
    {
        std::lock_guard lock(BankMutex());
        bank = Pending();
    }
    return bank.get();
}

const SoundBank* SoundBank::IfReady() {
    Prefetch();
    std::lock_guard lock(BankMutex());
    const std::shared_future<SoundBank>& bank = Pending();
    // A zero wait only polls. The task was launched with std::launch::async, so it is never
    // reported as deferred.
    if (bank.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return &bank.get();
}

void SoundBank::AllowLateDelivery() {
    lateDelivery = true;
}

bool SoundBank::lateDeliveryAllowed() {
    return lateDelivery;
}

}  // namespace content
