#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's software driver keeps caches it never frees and is unloaded before the leak check
// could name it; what SDL and Mesa allocate while we drive them is theirs. Memory errors are
// still caught there, and our own code is leak-checked by every other test.
#define PLATFORM_ALLOCATIONS __lsan::ScopedDisabler platformAllocations
#else
#define PLATFORM_ALLOCATIONS
#endif

namespace testing_support {

/// Points SDL at its offscreen video driver (EGL, no display) and keeps Mesa's shader cache out
/// of the real home folder. Returns the per-process folder used for HOME; the caller removes it.
inline std::filesystem::path UseOffscreenVideo(const std::string& prefix) {
    const auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    return dir;
}

}  // namespace testing_support
