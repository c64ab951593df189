#include "engine/platform/Application.h"

namespace engine {

const std::string& Application::version() {
    static const std::string v = PARCELHOP_VERSION;
    return v;
}

void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    dataPath_ = std::move(path);
}

}  // namespace engine
