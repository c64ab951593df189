/*
 * Keeps process-wide settings in static members and passes web addresses to an optional hook, so
 * callers need no Application object.
 */
#include "engine/platform/Application.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {

const std::string& Application::version() {
    static const std::string v = PARCELHOP_VERSION;
    return v;
}

void Application::SetPersistentDataPath(std::string path) {
    // Stopping at one character keeps the root "/" intact, while "/a//" loses both separators and
    // becomes "/a".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    dataPath_ = std::move(path);
}

std::string Application::executableDirectory() {
    std::error_code ec;
    // Passing ec turns a failed link read into an error code instead of an exception.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

void Application::OpenURL(const std::string& url) {
    if (url.empty()) {
        Debug::Log("OpenURL: ignored an empty address");
        return;
    }
    Debug::Log("OpenURL: " + url);
    if (openUrlHook_ && !openUrlHook_(url)) Debug::Log("OpenURL: the platform could not open it");
}

}  // namespace engine
