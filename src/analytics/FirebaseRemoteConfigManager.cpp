/*
 * Supplies typed configuration values, from the remote service when it knows a key and from a
 * small local table otherwise. InitializeFirebaseRemoteConfig starts a chain in which each step
 * begins in the callback of the one before: set the defaults, fetch, then activate. Each callback
 * is moved to the main thread and is dropped if the manager has gone. The getters can be called at
 * any point of the chain, since they ask the service afresh each time and fall back on the table.
 */
#include "analytics/FirebaseRemoteConfigManager.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Handle.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/platform/services/Services.h"

namespace {

using Client = engine::RemoteConfigClient;

// A 64-bit reading narrowed to 32 bits keeps the low bits.
std::int32_t Cut(std::int64_t value) {
    // Going through the unsigned types makes the cut a plain wrap: 4294967297 becomes 1, and
    // 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Hands a service answer, which may come on any thread, to the main thread.
template <class F>
void OnMainThread(engine::Handle<FirebaseRemoteConfigManager> self, F work) {
    engine::MainThreadQueue::Post([self, work = std::move(work)]() mutable {
        // The handle is tested when the work runs, not when it is posted, as the manager may be
        // destroyed in between.
        if (FirebaseRemoteConfigManager* m = self.get()) work(*m);
    });
}

}  // namespace

// Defaults are kept as text, and each getter parses them into its own type.
FirebaseRemoteConfigManager::FirebaseRemoteConfigManager() : defaults_{{"load_level_array", "0"}} {}

void FirebaseRemoteConfigManager::Awake() {
    // A second manager removes its whole node, not just this component, and leaves `instance`
    // pointing at the first.
    if (instance && instance != this) {
        scene()->Destroy(node());
        return;
    }
    instance = this;
}

void FirebaseRemoteConfigManager::OnDestroy() {
    // A duplicate destroyed by Awake comes through here too; without the test it would clear the
    // pointer to the manager still in use.
    if (instance == this) instance = nullptr;
}

std::string FirebaseRemoteConfigManager::FormatTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    // UTC, to match the literal Z in the format. The result goes into a local struct, so no static
    // buffer is shared between threads.
    gmtime_r(&secs, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

void FirebaseRemoteConfigManager::InitializeFirebaseRemoteConfig() {
    Client* client = engine::Services::remoteConfig();
    if (!client) return;
    engine::Handle<FirebaseRemoteConfigManager> self(this);
    client->SetDefaultsAsync(defaults_, [self] {
        OnMainThread(self, [](FirebaseRemoteConfigManager& m) {
            // Whatever the outcome of the defaults, fetch.
            Client* c = engine::Services::remoteConfig();
            if (!c) return;
            // The fetch answers in a later callback, when `m` may no longer exist, so that
            // callback gets a handle of its own.
            engine::Handle<FirebaseRemoteConfigManager> again(&m);
            c->FetchAsync(kCacheExpiration, [again](Client::FetchOutcome outcome) {
                OnMainThread(
                    again, [outcome](FirebaseRemoteConfigManager& m) { m.FetchComplete(outcome); });
            });
        });
    });
}

void FirebaseRemoteConfigManager::FetchComplete(Client::FetchOutcome outcome) {
    // The outcome is only logged. What happens next hangs on the status the client reports below,
    // so a canceled fetch still leads to activation if that status is Success.
    switch (outcome) {
        case Client::FetchOutcome::Canceled:
            engine::Debug::Log("RemoteConfig: Fetch canceled.");
            break;
        case Client::FetchOutcome::Faulted:
            engine::Debug::Log("RemoteConfig: Fetch encountered an error.");
            break;
        case Client::FetchOutcome::Completed:
            engine::Debug::Log("RemoteConfig: Fetch completed successfully!");
            break;
    }
    Client* client = engine::Services::remoteConfig();
    if (!client) return;
    const Client::FetchInfo info = client->Info();
    switch (info.lastFetchStatus) {
        case Client::LastFetchStatus::Success: {
            engine::Handle<FirebaseRemoteConfigManager> self(this);
            client->ActivateAsync([self](bool) {
                OnMainThread(self, [](FirebaseRemoteConfigManager&) {
                    const Client* c = engine::Services::remoteConfig();
                    if (!c) return;
                    engine::Debug::Log(
                        "RemoteConfig: Remote data loaded and ready (last fetch time " +
                        FormatTime(c->Info().fetchTime) + ").");
                });
            });
            // Level loads may go on with the values active now; activation follows.
            remoteConfigFetched = true;
            break;
        }
        // Failure and Pending leave remoteConfigFetched as it was, so a success recorded earlier
        // stands.
        case Client::LastFetchStatus::Failure:
            if (info.failureReason == Client::FetchFailureReason::Throttled)
                engine::Debug::Log("RemoteConfig: Fetch throttled until " +
                                   FormatTime(info.throttledEndTime));
            else if (info.failureReason == Client::FetchFailureReason::Error)
                engine::Debug::Log("RemoteConfig: Fetch failed for unknown reason");
            break;
        case Client::LastFetchStatus::Pending:
            engine::Debug::Log("RemoteConfig: Latest Fetch call still pending.");
            break;
    }
}

const engine::RemoteConfigClient* FirebaseRemoteConfigManager::ClientFor(
    const std::string& key) const {
    const Client* client = engine::Services::remoteConfig();
    // GetString serves only as a test of whether the service has the key; the getters then read
    // the value in their own type.
    return client && client->GetString(key) ? client : nullptr;
}

const std::string* FirebaseRemoteConfigManager::Default(const std::string& key) const {
    const auto it = defaults_.find(key);
    // The pointer leads into `defaults_` and holds as long as that entry does. Using find keeps a
    // lookup of an unknown key from adding one.
    return it == defaults_.end() ? nullptr : &it->second;
}

std::int32_t FirebaseRemoteConfigManager::GetRemoteConfigIntValue(const std::string& key) const {
    if (const Client* c = ClientFor(key)) return Cut(c->GetInt64(key));
    const std::string* text = Default(key);
    std::int64_t value = 0;
    if (!text) return 0;
    // Reads the leading digits and ignores what follows: "12abc" gives 12. Text that does not
    // start with a number, or one too large for 64 bits, sets an error and gives 0.
    const auto res = std::from_chars(text->data(), text->data() + text->size(), value);
    return res.ec == std::errc() ? Cut(value) : 0;
}

bool FirebaseRemoteConfigManager::GetRemoteConfigBoolValue(const std::string& key) const {
    if (const Client* c = ClientFor(key)) return c->GetBool(key);
    const std::string* text = Default(key);
    // Only these two exact spellings count as true; "True" or "yes" reads as false, as does an
    // unknown key.
    return text && (*text == "true" || *text == "1");
}

float FirebaseRemoteConfigManager::GetRemoteConfigFloatValue(const std::string& key) const {
    const Client* c = ClientFor(key);
    const std::string* text = c ? nullptr : Default(key);
    // The default is looked up only when the service lacks the key. strtod gives 0 for text
    // without a number and infinity for one like "1e400", which the check below turns into 0.
    const double value = c ? c->GetDouble(key) : text ? std::strtod(text->c_str(), nullptr) : 0.0;
    // A double past the float range has no float value: converting it is undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(value);
}
