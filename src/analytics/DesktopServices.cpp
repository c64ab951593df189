#include "analytics/DesktopServices.h"

#include <memory>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/services/Services.h"

namespace {

// A JSON scalar as the text that typed reads convert; anything else as its JSON text, which
// no typed read mistakes for a number or a truth value.
std::string ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 1.0 reads as the whole number 1, as a service holding "1" would answer.
        if (d == static_cast<double>(static_cast<std::int64_t>(d)) && d > -9.2e18 && d < 9.2e18)
            return std::to_string(static_cast<std::int64_t>(d));
        return v.dump();
    }
    return v.dump();
}

}  // namespace

DesktopServices::DesktopServices(std::filesystem::path eventsFile,
                                 std::filesystem::path remoteConfigFile)
    : eventsPath_(std::move(eventsFile)), remotePath_(std::move(remoteConfigFile)) {}

DesktopServices::~DesktopServices() {
    worker_.Drain();
}

std::shared_ptr<DesktopServices> DesktopServices::InstallFor(
    const std::filesystem::path& dataFolder, const std::filesystem::path& remoteConfigFile) {
    auto services = std::make_shared<DesktopServices>(
        dataFolder / "analytics.jsonl",
        remoteConfigFile.empty() ? dataFolder / "remote_config.json" : remoteConfigFile);
    engine::Services::Install({services, services, services, services});
    return services;
}

void DesktopServices::Append(const char* service, const std::string& event,
                             const engine::AnalyticsParameters& params) {
    if (!events_.is_open() && !eventsFailed_) {
        events_.open(eventsPath_, std::ios::app);
        if (!events_) {
            eventsFailed_ = true;
            engine::Debug::Log("Analytics: cannot write '" + eventsPath_.string() +
                               "'; events are not recorded");
        }
    }
    if (eventsFailed_) return;
    nlohmann::ordered_json line;
    line["service"] = service;
    line["event"] = event;
    nlohmann::ordered_json ps = nlohmann::ordered_json::array();
    for (const auto& p : params) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                entry["type"] = std::is_same_v<V, std::string> ? "string"
                                : std::is_same_v<V, double>    ? "double"
                                                               : "int64";
                entry["value"] = v;
            },
            p.value);
        ps.push_back(std::move(entry));
    }
    line["params"] = std::move(ps);
    line["time"] = engine::Time::timeAsDouble();
    events_ << line.dump() << '\n';
    events_.flush();
}

void DesktopServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // A desktop build carries everything it needs.
    worker_.Post([done = std::move(done)] { done(DependencyStatus::Available); });
}

void DesktopServices::LogEvent(const std::string& name, const engine::AnalyticsParameters& params) {
    Append("Firebase", name, params);
}

void DesktopServices::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                       std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        defaults_ = std::move(defaults);
    }
    worker_.Post([done = std::move(done)] { done(); });
}

std::optional<std::map<std::string, std::string>> DesktopServices::ReadRemoteFile(
    std::string& why) const {
    std::ifstream in(remotePath_, std::ios::binary);
    if (!in) {
        why = "missing";
        return std::nullopt;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = doc.is_discarded() ? "not JSON" : "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc.items())
        values[key] = ValueText(value);
    return values;
}

void DesktopServices::FetchAsync(std::chrono::seconds cacheExpiration,
                                 std::function<void(FetchOutcome)> done) {
    {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }
    worker_.Post([this, cacheExpiration, done = std::move(done)] {
        const auto now = std::chrono::system_clock::now();
        bool cached = false;
        {
            std::lock_guard lock(mutex_);
            // Values younger than the expiration are answered from the cache.
            cached = haveFetched_ && now - info_.fetchTime < cacheExpiration;
            if (cached) info_.lastFetchStatus = LastFetchStatus::Success;
        }
        if (cached) {
            done(FetchOutcome::Completed);
            return;
        }
        std::string why;
        auto values = ReadRemoteFile(why);
        {
            std::lock_guard lock(mutex_);
            if (values) {
                fetched_ = std::move(*values);
                haveFetched_ = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = now;
            } else {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.failureReason = FetchFailureReason::Error;
            }
        }
        if (!values) {
            const std::string line =
                "Remote config: cannot read '" + remotePath_.string() + "' (" + why + ")";
            engine::MainThreadQueue::Post([line] { engine::Debug::Log(line); });
        }
        done(values ? FetchOutcome::Completed : FetchOutcome::Faulted);
    });
}

engine::RemoteConfigClient::FetchInfo DesktopServices::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void DesktopServices::ActivateAsync(std::function<void(bool)> done) {
    // The values are local, so they are active as soon as asked for, which keeps what a level
    // load in the same frame reads independent of the worker's timing; the answer comes later.
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        if (haveFetched_) {
            changed = active_ != fetched_;
            active_ = fetched_;
        }
    }
    worker_.Post([changed, done = std::move(done)] { done(changed); });
}

std::optional<std::string> DesktopServices::GetString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

bool DesktopServices::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return facebookInitialized_;
}

void DesktopServices::Init(std::function<void()> onInitComplete,
                           std::function<void(bool)> /*onHideGame*/) {
    // The desktop has no SDK screens, so the game is never hidden.
    worker_.Post([this, done = std::move(onInitComplete)] {
        {
            std::lock_guard lock(mutex_);
            facebookInitialized_ = true;
        }
        done();
    });
}

void DesktopServices::ActivateApp() {
    Append("Facebook", "fb_mobile_activate_app", {});
}

void DesktopServices::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                  const engine::AnalyticsParameters& params) {
    engine::AnalyticsParameters all = params;
    if (valueToSum) all.push_back({"_valueToSum", static_cast<double>(*valueToSum)});
    Append("Facebook", name, all);
}

void DesktopServices::Initialize() {
    Append("GameAnalytics", "initialize", {});
}

void DesktopServices::AddProgressionEvent(ProgressionStatus status,
                                          const std::string& progression01,
                                          const std::string& progression02) {
    Append("GameAnalytics", "progression",
           {{"status", std::string(engine::GameAnalyticsClient::ToString(status))},
            {"progression01", progression01},
            {"progression02", progression02}});
}
