#pragma once
// The backend: accounts, logins, player data, friends and realtime/chat tokens, as
// HTTP + JSON requests under /api/v1/. Every request is a POST with a JSON object body;
// all but the logins carry the session ticket of a login in the X-Session-Ticket header.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendErrors.h"
#include "CoinWallet.h"
#include "PasswordGate.h"
#include "server/core/Http.h"
#include "server/core/ServiceSupport.h"
#include "server/mail/Mailer.h"
#include "server/shop/ReceiptRedeemer.h"
#include "server/social/SocialDirectory.h"
#include "server/store/Store.h"

namespace ludo::server {

struct BackendConfig {
    std::string titleId = "5E1A7";
    // Application ids a realtime/chat token may be asked for.
    std::vector<std::string> tokenAppIds{"7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90",
                                         "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74"};
    std::int64_t sessionTtlSeconds = 7LL * 24 * 3600;
    std::int64_t authTokenTtlSeconds = 24LL * 3600;
    std::int64_t recoveryCodeTtlSeconds = 3600;

    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxCustomIdBytes = 100;
    std::size_t maxEmailBytes = 254;
    std::size_t minPasswordBytes = 6;
    std::size_t maxPasswordBytes = 128;
    std::size_t maxDisplayNameBytes = 64;
    std::size_t maxKeysPerUpdate = 50;
    std::size_t maxKeysPerPlayer = 300;
    std::size_t maxKeyBytes = 64;
    std::size_t maxValueBytes = 16 * 1024;
    std::size_t maxFriends = 500;
    // user-data/read-many: players of one request, and the reply size past which the rest are
    // left for another request.
    std::size_t maxPlayersPerRead = 100;
    std::size_t maxManyReadReplyBytes = 256 * 1024;
    // Keys only the server writes (the balance, the statistics, the video reward ledger); a
    // player's update of one is refused.
    std::vector<std::string> serverOwnedKeys = defaultServerOwnedKeys();
    WalletRules wallet;

    static std::vector<std::string> defaultServerOwnedKeys();

    // argon2id cost (libsodium's "interactive" level), how many hashes run at once and how
    // many may wait (each waiting one holds an HTTP worker).
    unsigned long long passwordOpsLimit = 2;
    std::size_t passwordMemLimit = 64ULL * 1024 * 1024;
    std::size_t maxConcurrentPasswordHashes = 2;
    std::size_t maxWaitingPasswordHashes = 8;

    double loginsPerSecondPerAddress = 50;
    double loginBurstPerAddress = 200;
    double callsPerSecondPerPlayer = 50;
    double callBurstPerPlayer = 200;
    double passwordAttemptsPerSecondPerEmail = 0.1;
    double passwordAttemptBurstPerEmail = 10;
    double recoveryMailsPerSecondPerEmail = 1.0 / 300;
    double recoveryMailBurstPerEmail = 3;

    std::string mailFrom = "Ludo Zarnico <no-reply@ludo-zarnico.invalid>";
};

// Mints the token realtime and chat accept for this player and application.
using AuthTokenMinter = std::function<std::string(
    const std::string& playerId, const std::string& appId, std::int64_t expiresAt)>;

// What the backend reports for /metrics; either member may be empty.
struct BackendMonitor {
    // After every request: the operation ("login/custom-id"; "unknown" for a path that names
    // none), "OK" or the error name, and the seconds it took.
    std::function<void(std::string_view operation, std::string_view result, double seconds)>
        request;
    // A refused request (a 4xx reply), by its error in snake case: "rate_limited".
    std::function<void(std::string_view reason)> refusal;
};

struct BackendDependencies {
    Store& store;
    Mailer& mailer;
    SocialDirectory* social;  // null: social logins are refused
    AuthTokenMinter mintToken;
    LogSink log;
    UnixClock clock;
    BackendMonitor monitor = {};
    ReceiptRedeemer* purchases = nullptr;  // null: store purchases are refused
    WalletStore* wallet = nullptr;         // null: the wallet requests are refused
};

class BackendService {
public:
    BackendService(BackendConfig config, BackendDependencies dependencies);
    ~BackendService();

    // Every backend request; the loopback client calls this in-process.
    HttpResponse handle(const HttpRequest& request);
    // Paths this service answers, for registration.
    std::vector<std::string> paths() const;

    const BackendConfig& config() const { return config_; }
    // The wallet, for the match referee and the video rewards; null without a wallet store.
    CoinWallet* wallet() const { return wallet_.get(); }

private:
    struct Call {
        const HttpRequest& request;
        const nlohmann::json& body;
        const SessionInfo* session;  // set for requests that need a ticket
    };
    using Handler = nlohmann::json (BackendService::*)(const Call&);
    struct Route {
        Handler handler;
        bool needsSession;
    };

    HttpResponse dispatch(const HttpRequest& request);
    void report(const HttpRequest& request, const HttpResponse& response, std::string_view result,
                std::chrono::steady_clock::time_point started) const;
    SessionInfo authenticate(const HttpRequest& request);
    nlohmann::json openSession(const std::string& playerId, bool created);
    // Logs in by a login key and opens the session in the same write.
    nlohmann::json loginByKey(LoginKind kind, const std::string& key, bool create);
    void checkTitle(const nlohmann::json& body);
    std::string newPlayerId() const;
    // Expired tickets and recovery codes go at most once an hour, on a login.
    void purgeNowAndThen();

    nlohmann::json loginWithCustomId(const Call& call);
    nlohmann::json loginWithEmail(const Call& call);
    nlohmann::json registerUser(const Call& call);
    nlohmann::json loginWithSocial(const Call& call);
    nlohmann::json linkSocial(const Call& call);
    nlohmann::json sendRecoveryEmail(const Call& call);
    nlohmann::json resetPassword(const Call& call);
    nlohmann::json updateDisplayName(const Call& call);
    nlohmann::json readUserData(const Call& call);
    nlohmann::json readManyUserData(const Call& call);
    nlohmann::json updateUserData(const Call& call);
    nlohmann::json friendList(const Call& call);
    nlohmann::json addFriend(const Call& call);
    nlohmann::json removeFriend(const Call& call);
    nlohmann::json declineFriend(const Call& call);
    nlohmann::json authToken(const Call& call);
    nlohmann::json redeemPurchase(const Call& call);
    nlohmann::json settlePurchase(const Call& call);
    Redemption checkedRedemption(const Call& call, bool settle);
    nlohmann::json walletBalance(const Call& call);
    nlohmann::json buyPack(const Call& call);
    nlohmann::json spinWheel(const Call& call);
    nlohmann::json claimReward(const Call& call);
    CoinWallet& requireWallet() const;
    // The developer name pays coins where the server allows them; otherwise it is reserved.
    std::optional<nlohmann::json> devName(const Call& call, const std::string& name);

    std::string hashPassword(const std::string& password);
    bool verifyPassword(const std::string& hash, const std::string& password);
    SocialIdentity verifySocialToken(const nlohmann::json& body);

    BackendConfig config_;
    BackendDependencies deps_;
    std::unordered_map<std::string, Route> routes_;
    std::unique_ptr<CoinWallet> wallet_;
    RateLimiter loginLimiter_;
    RateLimiter callLimiter_;
    RateLimiter passwordLimiter_;
    RateLimiter recoveryLimiter_;
    PasswordGate passwordGate_;
    std::string decoyPasswordHash_;
    std::atomic<std::int64_t> lastPurge_{0};
};

void registerBackend(ServiceRegistry& registry, std::shared_ptr<BackendService> backend);

bool isPlayerId(std::string_view text);
// The server's sanity check of an address; the game applies its stricter rule first.
bool isPlausibleEmail(std::string_view text);

}  // namespace ludo::server
