#pragma once
// The wallet: every change of a player's coins, decided here and booked by the store as one
// transaction with its ledger row. Packs, wheel spins, store purchases, rewards, the first-login
// grant, match fees and prizes all come through it; the game only asks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendErrors.h"
#include "server/core/MatchSettlement.h"
#include "server/core/ServiceSupport.h"
#include "server/shop/ReceiptRedeemer.h"
#include "server/store/Store.h"
#include "server/store/WalletStore.h"

namespace ludo::server {

struct WheelSector {
    int coins = 0;
    int weight = 0;
};

struct WalletRules {
    int guestStartCoins = 5000;
    int socialStartCoins = 20000;
    std::vector<int> chatPackPrices{1000, 5000, 10000, 50000, 100000, 250000};
    std::vector<int> emojiPackPrices{1000, 5000, 10000, 50000, 100000};
    // In wheel order: the game shows the same table and animates to the sector drawn here.
    std::vector<WheelSector> wheel{{50, 250}, {100, 250}, {150, 200}, {200, 150},
                                   {300, 80}, {500, 40},  {1000, 20}, {2500, 10}};
    int spinPrice = 300;
    std::int64_t freeSpinSeconds = 4 * 3600;
    int shareReward = 50;
    int inviteReward = 250;
    int socialLinkReward = 15000;
    // The developer name that asks for coins; only with allowDevCoins does it pay.
    std::string devCoinsName = "Trick:GiveGold";
    bool allowDevCoins = false;
    int devCoins = 1000000;
    std::size_t maxRequestIdBytes = 64;
};

// Draws a number in [0, bound); the default is the system's random source.
using WalletDraw = std::function<std::uint32_t(std::uint32_t bound)>;

// Where the evidence of a social reward is found.
struct SocialEvidence {
    std::function<std::optional<std::string>(const std::string& postId)> postAuthor;
    std::function<std::optional<std::string>(const std::string& requestId)> requestSender;
};

class CoinWallet final : public MatchSettlement {
public:
    static constexpr const char* kGamesPlayedKey = "GamesPlayed";
    static constexpr const char* kTotalEarningsKey = "TotalEarnings";
    static constexpr const char* kTwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr const char* kFourPlayerWinsKey = "FourPlayerWins";
    static constexpr const char* kLastFreeSpinKey = "WheelLastFreeSpin";
    static constexpr const char* kChatsKey = "Chats";
    static constexpr const char* kEmojiKey = "Emoji";
    // The keys the server alone writes.
    static std::vector<std::string> serverWrittenKeys();

    CoinWallet(WalletRules rules, WalletStore& wallet, Store& store, LogSink log, UnixClock clock,
               WalletDraw draw = {});

    const WalletRules& rules() const { return rules_; }
    void setSocialEvidence(SocialEvidence evidence) { evidence_ = std::move(evidence); }

    // The first-login grant and zeroed statistics, once per account; social: the larger grant.
    void welcome(const std::string& playerId, bool social);
    nlohmann::json balance(const std::string& playerId);
    nlohmann::json buyPack(const std::string& playerId, const std::string& requestId,
                           const std::string& kind, std::int64_t pack);
    nlohmann::json spinWheel(const std::string& playerId, const std::string& requestId, bool paid);
    nlohmann::json claimReward(const std::string& playerId, const std::string& requestId,
                               const std::string& reward, const std::string& reference);
    // A redeemed store order: its coins credited and the order settled together.
    nlohmann::json creditPurchase(const std::string& playerId, const Redemption& redemption);
    // The developer coins, when the server allows them.
    nlohmann::json devCoins(const std::string& playerId);
    // A video reward whose receipt was checked: booked once per video session.
    WalletOutcome creditVideo(const std::string& playerId, const std::string& sessionId, int coins,
                              std::map<std::string, std::string> ledgerWrites);

    // MatchSettlement
    void matchStarted(const MatchStake& stake) override;
    void matchFinished(const MatchStake& stake, const std::vector<std::string>& places) override;

private:
    WalletOutcome apply(WalletRequest request) const;
    void checkRequestId(const std::string& requestId) const;
    // The reply for an outcome, or the documented error it stands for.
    nlohmann::json answered(const WalletOutcome& outcome) const;

    WalletRules rules_;
    WalletStore& wallet_;
    Store& store_;
    LogSink log_;
    UnixClock clock_;
    WalletDraw draw_;
    SocialEvidence evidence_;
};

// Coins each place wins: first and second, by the number of participants and the fee.
std::pair<std::int64_t, std::int64_t> placePrizes(int participants, std::int64_t fee);

}  // namespace ludo::server
