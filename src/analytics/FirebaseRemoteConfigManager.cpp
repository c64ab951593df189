#include "analytics/FirebaseRemoteConfigManager.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Scene.h"

FirebaseRemoteConfigManager::FirebaseRemoteConfigManager() : defaults_{{"load_level_array", "0"}} {}

void FirebaseRemoteConfigManager::Awake() {
    if (instance && instance != this) {
        scene()->Destroy(node());
        return;
    }
    instance = this;
}

void FirebaseRemoteConfigManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

const std::string* FirebaseRemoteConfigManager::Find(const std::string& key) const {
    if (auto it = activated_.find(key); it != activated_.end()) return &it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
    return nullptr;
}

std::int32_t FirebaseRemoteConfigManager::GetRemoteConfigIntValue(const std::string& key) const {
    const std::string* text = Find(key);
    if (!text) return 0;
    std::int64_t value = 0;
    const auto res = std::from_chars(text->data(), text->data() + text->size(), value);
    if (res.ec != std::errc()) return 0;
    // Cut to the low 32 bits, as a 64-bit reading narrowed to a 32-bit one does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool FirebaseRemoteConfigManager::GetRemoteConfigBoolValue(const std::string& key) const {
    const std::string* text = Find(key);
    return text && (*text == "true" || *text == "1");
}

float FirebaseRemoteConfigManager::GetRemoteConfigFloatValue(const std::string& key) const {
    const std::string* text = Find(key);
    return text ? static_cast<float>(std::strtod(text->c_str(), nullptr)) : 0.0f;
}

void FirebaseRemoteConfigManager::ActivateValues(std::map<std::string, std::string> values) {
    activated_ = std::move(values);
}
