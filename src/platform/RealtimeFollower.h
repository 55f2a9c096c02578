#pragma once
// The persistent component that follows the App's realtime client (the online manager). Offline
// play hands it the local room's client for the length of a match, and the App's own one back.

#include <string_view>

namespace ludo::platform {

class RealtimeClient;

class RealtimeFollower {
public:
    // The follower's persistent object.
    static constexpr std::string_view kObjectName = "TallyhubManager";

    // Listens to `client` instead of the one followed so far; both must still be alive.
    virtual void followRealtimeClient(RealtimeClient* client) = 0;

protected:
    ~RealtimeFollower() = default;
};

}  // namespace ludo::platform
