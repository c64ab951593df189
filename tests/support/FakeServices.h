/*
 * Stands in for the game's Firebase, remote configuration, Facebook and GameAnalytics clients with
 * one object that a test can inspect and drive. Calls from the game either add to a shared event
 * list or leave their callback in a field. No callback runs until the test invokes that field, so
 * the test picks the order and the outcome. The scope type installs a fake when it is built and
 * resets the services when it goes, so the code under test has to run within its life.
 */
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services/Services.h"

namespace testing_support {

/// Service clients that record what the game sends and keep every answer until the test
/// gives it (on whichever thread the test likes).
class FakeServices final : public engine::FirebaseClient,
                           public engine::RemoteConfigClient,
                           public engine::FacebookClient,
                           public engine::GameAnalyticsClient {
  public:
    // The service text is what Names() filters on. Only LogAppEvent passes a valueToSum on; the
    // other calls store nullopt.
    struct Event {
        std::string service;
        std::string name;
        engine::AnalyticsParameters params;
        std::optional<float> valueToSum;
    };

    std::vector<Event> events;
    // Each pending callback is empty until the game makes the matching call, and invoking an empty
    // std::function throws. A second call replaces the first callback, and answering does not
    // clear it.
    std::function<void(DependencyStatus)> dependencyAnswer;
    std::function<void()> defaultsAnswer;
    std::function<void(FetchOutcome)> fetchAnswer;
    std::function<void(bool)> activateAnswer;
    std::function<void()> facebookInitAnswer;
    std::function<void(bool)> facebookHideGame;
    // Stays at -1 until FetchAsync is called, so an expiration of 0 can be told from no fetch at
    // all.
    std::chrono::seconds lastCacheExpiration{-1};
    std::map<std::string, std::string> defaults;
    // Filled by the test as the server's answer. GetString does not see these values until
    // ActivateAsync copies them to active.
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    FetchInfo info;
    // Set by the test: Init only stores its callbacks and leaves this flag alone.
    bool facebookInitialized = false;
    // A count, not a flag, so that a repeated Initialize shows.
    int gameAnalyticsInitialized = 0;

    /// Installs a fresh fake as every client; uninstalls it when the returned owner goes.
    static std::shared_ptr<FakeServices> Install() {
        auto fake = std::make_shared<FakeServices>();
        // The same object fills all four places, so events for different services land in one list
        // in the order they were sent.
        engine::Services::Install({fake, fake, fake, fake});
        return fake;
    }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        dependencyAnswer = std::move(done);
    }
    void LogEvent(const std::string& name, const engine::AnalyticsParameters& params) override {
        events.push_back({"Firebase", name, params, std::nullopt});
    }
    void SetDefaultsAsync(std::map<std::string, std::string> d,
                          std::function<void()> done) override {
        defaults = std::move(d);
        defaultsAnswer = std::move(done);
    }
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(FetchOutcome)> done) override {
        lastCacheExpiration = cacheExpiration;
        fetchAnswer = std::move(done);
    }
    FetchInfo Info() const override { return info; }
    void ActivateAsync(std::function<void(bool)> done) override {
        // The copy is made at the call, not when the test answers. Values put into fetched later
        // need another activation.
        active = fetched;
        activateAnswer = std::move(done);
    }
    std::optional<std::string> GetString(const std::string& key) const override {
        // An activated value wins over a default: with "a" as 1 in defaults and 2 in active the
        // result is 2. A key in neither map gives nullopt.
        if (auto it = active.find(key); it != active.end()) return it->second;
        if (auto it = defaults.find(key); it != defaults.end()) return it->second;
        return std::nullopt;
    }
    bool IsInitialized() const override { return facebookInitialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) override {
        facebookInitAnswer = std::move(onInitComplete);
        facebookHideGame = std::move(onHide);
    }
    void ActivateApp() override { events.push_back({"Facebook", "activateApp", {}, std::nullopt}); }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const engine::AnalyticsParameters& params) override {
        events.push_back({"Facebook", name, params, valueToSum});
    }
    void Initialize() override { ++gameAnalyticsInitialized; }
    void AddProgressionEvent(ProgressionStatus status, const std::string& p1,
                             const std::string& p2) override {
        // The two progression parts become parameters "p1" and "p2", so one Event shape serves
        // every service.
        events.push_back({"GameAnalytics",
                          engine::GameAnalyticsClient::ToString(status),
                          {{"p1", p1}, {"p2", p2}},
                          std::nullopt});
    }

    /// The events sent to one service, by name.
    std::vector<std::string> Names(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.service == service) out.push_back(e.name);
        return out;
    }
};

/// Installs fakes for the life of a test and uninstalls them after.
struct FakeServicesScope {
    std::shared_ptr<FakeServices> fake = FakeServices::Install();
    // The body runs before the fake member is destroyed, so the fake is still alive while the
    // services are reset.
    ~FakeServicesScope() { engine::Services::Reset(); }
    FakeServices* operator->() const { return fake.get(); }
};

}  // namespace testing_support
