/*
 * Builds in-process rooms together with the sign-in that opens them. Each call of the returned
 * factory draws a secret, hands it to a new hub for checking tokens, and mints the player's token
 * under that same secret. Nothing is shared between two rooms but the clock.
 */
#include "net/offline/LocalRoomClients.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "core/AuthToken.h"
#include "net/RealtimeLoopbackClient.h"
#include "platform/App.h"

namespace ludo::platform::net {

namespace {

constexpr double kLocalLatencySeconds = 0.01;
constexpr std::int64_t kTokenSeconds = 24 * 3600;

std::string randomSecret(App& app) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string secret;
    for (int i = 0; i < 48; ++i) {
        secret += kHex[app.random().range(0, 16)];
    }
    return secret;
}

}  // namespace

LocalRoomClientFactory loopbackLocalRooms(std::function<std::int64_t()> nowSeconds) {
    return [nowSeconds = std::move(nowSeconds)](App& app, const std::string& userId,
                                                const std::string& appId) {
        const std::string secret = randomSecret(app);
        LocalRoomClient made;
        // The room checks the token by the same clock that dated it.
        realtime::RoomServiceOptions options;
        options.secret = secret;
        options.appId = appId;
        // Copied, not moved: the token below and later calls of the factory still need the clock.
        options.unixNow = nowSeconds;
        made.client = std::make_unique<RealtimeLoopbackClient>(
            app.engine(), std::make_shared<realtime::LoopbackHub>(std::move(options)),
            kLocalLatencySeconds);
        // Secret, appId and clock have to agree with the room's options for the token to be
        // accepted. A token minted at 1000000 expires at 1086400, a day later.
        const std::string token =
            server::mintAuthToken(secret, {userId, appId, nowSeconds() + kTokenSeconds});
        made.auth = {userId, {{"username", userId}, {"Token", token}}};
        return made;
    };
}

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace ludo::platform::net
