#include "analytics/DesktopServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/JsonTextShape.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/BoundedFile.h"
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
        // 1.0 reads as the whole number 1, as a service holding "1" would answer. The range
        // comes first: converting 1e300 to an integer is undefined.
        if (d > -9.2e18 && d < 9.2e18 && d == std::trunc(d))
            return std::to_string(static_cast<std::int64_t>(d));
        return v.dump();
    }
    return v.dump();
}

// Remote values are a handful of keys; anything larger or deeper is not ours to read.
constexpr std::uintmax_t kMaxRemoteFileBytes = 64 * 1024;
constexpr int kMaxRemoteDepth = 16;

}  // namespace

DesktopServices::DesktopServices(std::filesystem::path eventsFile,
                                 std::filesystem::path remoteConfigFile)
    : eventsPath_(std::move(eventsFile)), remotePath_(std::move(remoteConfigFile)) {}

DesktopServices::~DesktopServices() {
    worker_.Drain();
    if (eventsFd_ >= 0) ::close(eventsFd_);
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
    if (eventsFailed_ || (eventsFd_ < 0 && !OpenEvents())) return;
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
    const std::string text = line.dump() + '\n';
    if (echoEvents_) engine::Debug::Log("Analytics: " + line.dump());
    if (eventsSize_ > 0 && eventsSize_ + text.size() > eventsLimit_ && !RotateEvents()) return;
    // One write per line, so an interrupted run leaves whole lines behind.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(eventsFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            // A line cut short by a full disk is taken back, so the log holds whole lines.
            if (done > 0) {
                struct stat st {};
                if (::fstat(eventsFd_, &st) == 0)
                    (void)::ftruncate(eventsFd_, st.st_size - static_cast<off_t>(done));
            }
            EventsFailed(std::strerror(err));
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    eventsSize_ += text.size();
}

bool DesktopServices::OpenEvents() {
    // O_NONBLOCK: a FIFO planted at the name must not hang the game.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    eventsFd_ = ::open(eventsPath_.c_str(), kFlags, 0644);
    // A link planted at the name is replaced by a file of our own, never written through.
    if (eventsFd_ < 0 && errno == ELOOP && ::unlink(eventsPath_.c_str()) == 0)
        eventsFd_ = ::open(eventsPath_.c_str(), kFlags | O_EXCL, 0644);
    if (eventsFd_ < 0) {
        EventsFailed(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(eventsFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        EventsFailed("not a plain file");
        return false;
    }
    eventsSize_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

bool DesktopServices::RotateEvents() {
    ::close(eventsFd_);
    eventsFd_ = -1;
    // rename replaces whatever is at the older name, a planted link included, without
    // following it.
    const std::string older = eventsPath_.string() + ".1";
    if (::rename(eventsPath_.c_str(), older.c_str()) != 0) {
        // The older events cannot be kept aside (a folder at that name, say): start afresh
        // rather than grow without bound.
        engine::Debug::Log("Analytics: cannot move '" + eventsPath_.string() + "' to '" + older +
                           "' (" + std::strerror(errno) + "); its events are dropped");
        if (::unlink(eventsPath_.c_str()) != 0) {
            EventsFailed(std::strerror(errno));
            return false;
        }
    }
    return OpenEvents();
}

void DesktopServices::EventsFailed(const std::string& why) {
    eventsFailed_ = true;
    if (eventsFd_ >= 0) ::close(eventsFd_);
    eventsFd_ = -1;
    engine::Debug::Log("Analytics: cannot write '" + eventsPath_.string() + "' (" + why +
                       "); events are not recorded");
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
    const engine::BoundedRead read = engine::ReadBoundedFile(remotePath_, kMaxRemoteFileBytes);
    if (!read.ok()) {
        why = read.status == engine::BoundedRead::Status::missing ? "missing" : read.reason;
        return std::nullopt;
    }
    return ParseRemoteValues(read.text(), why);
}

std::optional<std::map<std::string, std::string>> DesktopServices::ParseRemoteValues(
    const std::string& text, std::string& why) {
    if (JsonTextShape::Measure(text).deepest > kMaxRemoteDepth) {
        why = "nested deeper than " + std::to_string(kMaxRemoteDepth) + " levels";
        return std::nullopt;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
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
        std::optional<std::map<std::string, std::string>> values;
        try {
            values = ReadRemoteFile(why);
        } catch (const std::exception& e) {
            // Nothing may escape the worker: that would end the game.
            why = e.what();
        }
        if (!values && why == "missing") {
            // No file is the normal desktop case: nothing is set remotely. Like a phone whose
            // fetch no server answers, the fetch stays pending, so the game starts with the
            // defaults after its usual wait and nothing reads like an error.
            const std::string line =
                "Remote config: no file at '" + remotePath_.string() + "'; the defaults apply";
            engine::MainThreadQueue::Post([line] { engine::Debug::Log(line); });
            return;
        }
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
