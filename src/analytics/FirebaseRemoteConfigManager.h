#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"

/// The remote configuration: the local defaults, the values of a fetch once activated, and
/// typed reads of keys. Reads answer the default until remote values have been activated.
class FirebaseRemoteConfigManager : public engine::Component {
  public:
    /// The single instance: the first one created, until it is destroyed.
    static inline FirebaseRemoteConfigManager* instance = nullptr;

    /// True once a fetch has succeeded.
    bool remoteConfigFetched = false;

    FirebaseRemoteConfigManager();
    void Awake() override;
    void OnDestroy() override;

    /// The value read as a 64-bit integer and cut to 32 bits; 0 for an unknown key.
    std::int32_t GetRemoteConfigIntValue(const std::string& key) const;
    bool GetRemoteConfigBoolValue(const std::string& key) const;
    float GetRemoteConfigFloatValue(const std::string& key) const;

    /// Makes fetched values the answers of later reads (keys keep their defaults otherwise).
    void ActivateValues(std::map<std::string, std::string> values);

  private:
    const std::string* Find(const std::string& key) const;

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> activated_;
};
