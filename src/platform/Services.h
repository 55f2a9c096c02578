#pragma once
// The outside services one phone talks to. An App owns them; any may be absent (nullptr), for
// example the realtime client in offline play.

#include <functional>
#include <memory>

#include "platform/BackendClient.h"
#include "platform/ChatClient.h"
#include "platform/DeviceServices.h"
#include "platform/RealtimeClient.h"
#include "platform/SocialSdk.h"

namespace ludo::platform {

struct Services {
    std::unique_ptr<RealtimeClient> realtime;
    std::unique_ptr<BackendClient> backend;
    // The chat client is made by the game when it connects (one per connection).
    std::function<std::unique_ptr<ChatClient>()> makeChatClient;
    std::unique_ptr<SocialSdk> social;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<Purchases> purchases;
    std::unique_ptr<Ads> ads;
};

}  // namespace ludo::platform
