#pragma once

#include <functional>
#include <string>

#include "engine/platform/services/AnalyticsParameter.h"

namespace engine {

/// The Firebase app and its analytics. Answers may come on any thread.
class FirebaseClient {
  public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdateRequired,
        UnavailableUpdating,
        UnavailableOther,
    };
    /// The status's name, as it appears in log lines.
    static const char* ToString(DependencyStatus status);

    virtual ~FirebaseClient() = default;
    /// Checks, and where it can fixes, what Firebase needs; answers later, on any thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    /// Sends one analytics event; fire and forget.
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& params) = 0;
};

}  // namespace engine
