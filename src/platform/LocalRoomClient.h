#pragma once
// The realtime client of a room of our own in this process (offline play). The program makes it
// (net/offline); the game sees only the realtime interface.

#include <functional>
#include <memory>
#include <string>

#include "platform/RealtimeClient.h"

namespace ludo::platform {

class App;

struct LocalRoomClient {
    std::unique_ptr<RealtimeClient> client;
    // What the client connects with: the local room admits only these.
    AuthValues auth;
};

// A new local room of the application `appId` and its client for the player `userId`.
using LocalRoomClientFactory =
    std::function<LocalRoomClient(App& app, const std::string& userId, const std::string& appId)>;

}  // namespace ludo::platform
