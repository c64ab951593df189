#pragma once

namespace engine {

/// Keeps the platform libraries' own diagnostics off the console: ALSA prints a dozen lines
/// to stderr when a machine has no sound card, which the audio device already reports in one.
/// Call before the audio device opens; harmless where ALSA is absent.
void QuietPlatformLogs();

}  // namespace engine
