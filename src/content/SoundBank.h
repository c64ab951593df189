#pragma once

#include "engine/audio/AudioClip.h"

namespace content {

/// Every clip the game plays, synthesised by our own code: the music loop and the thirteen
/// effects. Made once per process, on two worker threads (the music on one, the effects on the
/// other); clips never change afterwards.
struct SoundBank {
    engine::AudioClipRef music;
    engine::AudioClipRef levelPassed;
    engine::AudioClipRef switchHit;
    engine::AudioClipRef gateOpen;
    engine::AudioClipRef gateBlocked;
    engine::AudioClipRef colorChange;
    engine::AudioClipRef bridgeCross;
    engine::AudioClipRef packagePickup;
    engine::AudioClipRef coins;
    engine::AudioClipRef coinsEarned;
    engine::AudioClipRef buttonPress;
    engine::AudioClipRef buttonClose;
    engine::AudioClipRef error;
    engine::AudioClipRef purchase;

    /// Starts the synthesis in the background if it has not started yet, so that it can run
    /// while the window opens.
    static void Prefetch();
    /// The bank, waiting for the synthesis to finish if it is still running.
    static const SoundBank& Get();
    /// The bank once the synthesis has finished, else nullptr; never waits (starts it when it
    /// has not started).
    static const SoundBank* IfReady();
    /// Lets a scene be built before the synthesis ends, so that a window's first frame does not
    /// wait for it: the scene's sources start without clips and get them when the bank is
    /// ready. Without this, building waits for the bank, so that a run rendered to a file hears
    /// every sound from its first frame, the same on every run.
    static void AllowLateDelivery();
    static bool lateDeliveryAllowed();
    /// For a run that nobody hears (headless, no audio file): every clip is one silent frame,
    /// made at once instead of synthesised. Nothing mixes in such a run, so nothing else
    /// changes. Call before the first Get or Prefetch.
    static void UseSilence();
};

}  // namespace content
