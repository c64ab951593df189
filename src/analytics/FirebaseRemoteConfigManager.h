#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/services/RemoteConfigClient.h"

/// The remote configuration: hands the local defaults to the service once Firebase is ready,
/// fetches and activates the remote values, and answers typed reads of keys.
class FirebaseRemoteConfigManager : public engine::Component {
  public:
    /// The single instance: the first one created, until it is destroyed.
    static inline FirebaseRemoteConfigManager* instance = nullptr;
    /// Remote values younger than this are not fetched again.
    static constexpr std::chrono::hours kCacheExpiration{12};

    /// True once a fetch has succeeded.
    bool remoteConfigFetched = false;

    FirebaseRemoteConfigManager();
    void Awake() override;
    void OnDestroy() override;

    /// Sets the defaults, then fetches and activates; called once Firebase is ready.
    void InitializeFirebaseRemoteConfig();

    /// What the service holds for the key (the activated value, else the default), read as a
    /// 64-bit integer and cut to 32 bits; 0 for an unknown key or a value of another kind.
    std::int32_t GetRemoteConfigIntValue(const std::string& key) const;
    bool GetRemoteConfigBoolValue(const std::string& key) const;
    float GetRemoteConfigFloatValue(const std::string& key) const;

    /// "2026-12-22T21:11:33Z": how fetch and throttling times appear in log lines.
    static std::string FormatTime(std::chrono::system_clock::time_point t);

  private:
    /// Main thread: the fetch request has ended.
    void FetchComplete(engine::RemoteConfigClient::FetchOutcome outcome);
    /// The client when it knows the key; else the local defaults answer.
    const engine::RemoteConfigClient* ClientFor(const std::string& key) const;
    const std::string* Default(const std::string& key) const;

    std::map<std::string, std::string> defaults_;
};
