#pragma once
// Our stand-in for the outside ad networks and the rewarded-video service, under /ads/v1/: it
// serves our own house advertisements, answers fill or no fill per network (an operator
// setting, or the loopback-only admin request), runs rewarded-video sessions and signs a receipt
// for each one watched to its end. The backend's part, /ads/v1/video/claim, credits a receipt's
// coins to the player's record once, within a daily limit. Documented in docs/protocol-backend.md.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "VideoRewardToken.h"
#include "server/core/Http.h"
#include "server/core/ServiceSupport.h"
#include "server/store/DurableStore.h"

namespace ludo::server {

struct AdSandboxConfig {
    std::string titleId;
    int rewardCoins = 250;
    std::size_t videoRewardsPerDay = 10;
    double videoSeconds = 6;
    std::int64_t receiptTtlSeconds = 3600;
    std::int64_t sessionTtlSeconds = 1800;
    std::size_t maxOpenSessions = 100000;
    std::size_t maxKeysPerPlayer = 300;  // as the backend's
    std::set<std::string> noFill;        // networks (and "video") that answer no fill
    std::string adminToken;              // admin requests carry it; empty: they are refused
};

// Milliseconds on a clock that only moves forward.
using MonotonicMillis = std::function<std::int64_t()>;

class AdSandbox {
public:
    static constexpr const char* kPrefix = "/ads/v1/";
    static constexpr const char* kLedgerKey = "VideoRewards";
    static constexpr const char* kNetworks[] = {"network1", "network2", "network3", "video"};

    AdSandbox(AdSandboxConfig config, DurableStore& store, std::string_view serverSecret,
              LogSink log, UnixClock clock, MonotonicMillis millis = {});

    HttpResponse handle(const HttpRequest& request);

private:
    struct Session {
        std::string playerId;
        std::int64_t startedMs = 0;
        std::int64_t expiresAt = 0;
    };
    struct Ledger {
        std::int64_t day = 0;
        std::size_t count = 0;
        struct Claimed {
            std::string sessionId;
            std::int64_t expiresAt = 0;  // of its receipt: until then it must stay refused
        };
        std::vector<Claimed> claimed;  // every receipt claimed that is still valid
    };

    nlohmann::json interstitial(const nlohmann::json& body);
    nlohmann::json startVideo(const std::string& playerId, const nlohmann::json& body);
    nlohmann::json completeVideo(const std::string& playerId, const nlohmann::json& body);
    nlohmann::json claimReward(const std::string& playerId, const nlohmann::json& body);
    nlohmann::json setFill(const HttpRequest& request, const nlohmann::json& body);
    HttpResponse creative(const std::string& path) const;
    std::string authenticate(const HttpRequest& request) const;
    bool fills(const std::string& network) const;
    bool adminTokenMatches(const std::string& given) const;
    void dropExpiredSessions(std::int64_t now);
    Ledger readLedger(const std::string& text, std::int64_t now) const;
    static std::string writeLedger(const Ledger& ledger);

    AdSandboxConfig config_;
    Store& store_;
    WalletStore& wallet_;  // the same store's coin ledger
    VideoRewardSigner signer_;
    LogSink log_;
    UnixClock clock_;
    MonotonicMillis millis_;
    mutable std::mutex mutex_;  // fill, sessions
    std::unordered_map<std::string, Session> sessions_;
};

}  // namespace ludo::server
