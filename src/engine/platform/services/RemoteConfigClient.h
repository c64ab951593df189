#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

/// Firebase Remote Config: defaults, fetch, activation and typed reads. Answers may come on
/// any thread; reads are safe from the main thread at any time.
class RemoteConfigClient {
  public:
    /// How the fetch request itself ended.
    enum class FetchOutcome { Completed, Faulted, Canceled };
    enum class LastFetchStatus { Success, Failure, Pending };
    enum class FetchFailureReason { Error, Throttled, Other };
    struct FetchInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
        FetchFailureReason failureReason = FetchFailureReason::Other;
        std::chrono::system_clock::time_point throttledEndTime{};
        std::chrono::system_clock::time_point fetchTime{};
    };

    virtual ~RemoteConfigClient() = default;
    /// Values answered for keys that have no activated remote value; answers later.
    virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                  std::function<void()> done) = 0;
    /// Fetches remote values unless the last successful fetch is younger than the expiration.
    virtual void FetchAsync(std::chrono::seconds cacheExpiration,
                            std::function<void(FetchOutcome)> done) = 0;
    virtual FetchInfo Info() const = 0;
    /// Makes the fetched values the answers of reads; answers whether anything changed.
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    /// The activated value of a key, else its default; nothing for an unknown key.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;

    /// The value read as a whole number; 0 when unknown or not a whole number.
    std::int64_t GetInt64(const std::string& key) const;
    /// The value read as a number; 0 when unknown or not a number.
    double GetDouble(const std::string& key) const;
    /// True for "1", "true", "t", "yes", "y" or "on" in any case; false otherwise.
    bool GetBool(const std::string& key) const;
};

}  // namespace engine
