#include "engine/core/NodePath.h"

#include <map>
#include <mutex>

namespace engine {

NodePath::NodePath(std::string_view path) : text_(path) {
    // Paths are made while templates are built, which may be off the main thread.
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t, std::less<>> numbers;
    const std::lock_guard lock(mutex);
    auto it = numbers.find(path);
    if (it == numbers.end())
        it = numbers.emplace(text_, static_cast<std::uint32_t>(numbers.size())).first;
    index_ = it->second;
}

}  // namespace engine
