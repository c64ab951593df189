#include "engine/platform/Application.h"

#include "engine/core/Debug.h"

namespace engine {

const std::string& Application::version() {
    static const std::string v = PARCELHOP_VERSION;
    return v;
}

void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    dataPath_ = std::move(path);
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
