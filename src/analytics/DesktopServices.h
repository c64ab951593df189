#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/platform/services/FacebookClient.h"
#include "engine/platform/services/FirebaseClient.h"
#include "engine/platform/services/GameAnalyticsClient.h"
#include "engine/platform/services/RemoteConfigClient.h"
#include "engine/platform/services/ServiceWorker.h"

/// The service clients of desktop and headless runs. Every event becomes one JSON line in an
/// events file (service, event, typed parameters, game time); remote values come from a flat
/// JSON object in a file, read when a fetch runs. Answers come on a worker thread.
/// The events file is bounded: when the next line would take it past its limit it is moved to
/// `<file>.1` (replacing the one before) and a new file starts, so the last one to two limits'
/// worth of events are kept, in whole lines, and the player's disk never fills with them.
class DesktopServices final : public engine::FirebaseClient,
                              public engine::RemoteConfigClient,
                              public engine::FacebookClient,
                              public engine::GameAnalyticsClient {
  public:
    DesktopServices(std::filesystem::path eventsFile, std::filesystem::path remoteConfigFile);
    ~DesktopServices() override;

    /// Installs one instance as every client: events go to analytics.jsonl in the data folder
    /// and remote values come from `remoteConfigFile`, or remote_config.json there when empty.
    static std::shared_ptr<DesktopServices> InstallFor(
        const std::filesystem::path& dataFolder, const std::filesystem::path& remoteConfigFile);

    /// The values of a remote-values text, a flat JSON object of at most a few kilobytes; each
    /// value as text. Nothing (and `why` set) when the text is too deep or no JSON object.
    static std::optional<std::map<std::string, std::string>> ParseRemoteValues(
        const std::string& text, std::string& why);

    /// Blocks until every answer asked for so far has been given (tests).
    void Drain() { worker_.Drain(); }
    /// Also logs each event line ("Analytics: {...}"): the browser build's console.
    void SetEchoEvents(bool on) { echoEvents_ = on; }
    /// The events file's limit in bytes (see above). 1 MiB unless set: a few thousand events,
    /// months of play.
    static constexpr std::uintmax_t kDefaultEventsLimit = 1024 * 1024;
    void SetEventsLimit(std::uintmax_t bytes) { eventsLimit_ = bytes; }

    // Firebase
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const engine::AnalyticsParameters& params) override;

    // Remote Config
    void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                          std::function<void()> done) override;
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override;
    void ActivateAsync(std::function<void(bool)> done) override;
    std::optional<std::string> GetString(const std::string& key) const override;

    // Facebook
    bool IsInitialized() const override;
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool isGameShown)> onHideGame) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const engine::AnalyticsParameters& params) override;

    // GameAnalytics
    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02) override;

  private:
    void Append(const char* service, const std::string& event,
                const engine::AnalyticsParameters& params);
    /// Opens the events file for appending: a plain file only, never through a link.
    bool OpenEvents();
    /// Moves the full events file aside and opens a new one; false when events stop.
    bool RotateEvents();
    void EventsFailed(const std::string& why);
    /// Reads the remote file; nothing (and `why` set) when it is missing or no JSON object.
    std::optional<std::map<std::string, std::string>> ReadRemoteFile(std::string& why) const;

    const std::filesystem::path eventsPath_;
    const std::filesystem::path remotePath_;
    int eventsFd_ = -1;  // the events file, opened at the first event
    bool eventsFailed_ = false;
    bool echoEvents_ = false;
    std::uintmax_t eventsLimit_ = kDefaultEventsLimit;
    std::uintmax_t eventsSize_ = 0;  // bytes in the open events file

    mutable std::mutex mutex_;  // guards everything below, which the worker writes
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool haveFetched_ = false;
    FetchInfo info_;
    bool facebookInitialized_ = false;

    engine::ServiceWorker worker_;  // last: its thread stops before the state above goes
};
