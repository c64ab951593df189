#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/services/AnalyticsParameter.h"

namespace engine {

/// The Facebook SDK's app events. Callbacks may come on any thread.
class FacebookClient {
  public:
    virtual ~FacebookClient() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the SDK. `onHideGame` is told whether the game is shown (true) or hidden behind
    /// one of the SDK's screens (false).
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameShown)> onHideGame) = 0;
    /// Reports that the app was opened.
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AnalyticsParameters& params) = 0;
};

}  // namespace engine
