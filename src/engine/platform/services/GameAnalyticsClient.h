#pragma once

#include <string>

namespace engine {

/// GameAnalytics' progression events.
class GameAnalyticsClient {
  public:
    enum class ProgressionStatus { Start, Complete, Fail };
    /// The status's name, as sent.
    static const char* ToString(ProgressionStatus status);

    virtual ~GameAnalyticsClient() = default;
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     const std::string& progression02) = 0;
};

}  // namespace engine
