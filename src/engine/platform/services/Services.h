#pragma once

#include <memory>

#include "engine/platform/services/FacebookClient.h"
#include "engine/platform/services/FirebaseClient.h"
#include "engine/platform/services/GameAnalyticsClient.h"
#include "engine/platform/services/RemoteConfigClient.h"

namespace engine {

/// The installed service clients. The app installs the desktop ones, tests install fakes;
/// with none installed the game's reports go nowhere.
class Services {
  public:
    struct Clients {
        std::shared_ptr<FirebaseClient> firebase;
        std::shared_ptr<RemoteConfigClient> remoteConfig;
        std::shared_ptr<FacebookClient> facebook;
        std::shared_ptr<GameAnalyticsClient> gameAnalytics;
    };

    /// Main thread only; replaces every client.
    static void Install(Clients clients) { clients_ = std::move(clients); }
    /// Drops every client (their answers still pending are handed over as usual).
    static void Reset() { clients_ = {}; }

    static FirebaseClient* firebase() { return clients_.firebase.get(); }
    static RemoteConfigClient* remoteConfig() { return clients_.remoteConfig.get(); }
    static FacebookClient* facebook() { return clients_.facebook.get(); }
    static GameAnalyticsClient* gameAnalytics() { return clients_.gameAnalytics.get(); }

  private:
    static inline Clients clients_;
};

}  // namespace engine
