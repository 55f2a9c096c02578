#pragma once
// Coin balances and their ledger. A balance is the player's "Coins" record (other phones read it
// as before); every change of it is a ledger row written in the same transaction, and each change
// carries a request id, unique per player, so that a retry after a lost reply changes nothing.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::server {

// The game holds coins in a 32-bit integer.
inline constexpr std::int64_t kMaxCoins = std::numeric_limits<std::int32_t>::max();
inline constexpr const char* kCoinsKey = "Coins";

// What an operation sees inside its transaction.
struct WalletView {
    std::int64_t balance = 0;
    std::map<std::string, std::string> keys;  // the asked-for record keys that exist
};

// What an operation decides from what it saw. A refusal writes nothing.
struct WalletDecision {
    std::string refusal;      // empty: accepted; else a short reason for the log and the reply
    std::int64_t change = 0;  // a debit past the balance is refused; a credit stops at kMaxCoins
    std::map<std::string, std::string> writes;  // record keys written with it, with visibility
    std::string writesVisibility = "Public";
    std::string settleOrder;  // a store order, settled in the same transaction
    std::string answer;       // JSON kept with the request id, answered again to a retry
};

struct WalletRequest {
    std::string playerId;
    std::string requestId;  // unique per player
    std::string reason;     // "pack", "spin", "prize"...: a retried id must carry the same
    std::string reference;  // the match, order, post... the ledger row names
    // Booked at most once per reason and reference, whatever the request id.
    bool oncePerReference = false;
    // Booked only where a row of this reason with the same reference exists (a prize needs the
    // match's fee paid); empty: no such condition.
    std::string requiresReason;
    std::vector<std::string> readKeys;
    // Pure: it may run more than once (a database conflict runs the transaction again).
    std::function<WalletDecision(const WalletView&)> decide;
    std::int64_t now = 0;
};

enum class WalletStatus {
    Done,
    Replayed,          // the request id was used before with the same reason: its first answer
    RequestIdReused,   // the request id was used before for another operation
    Refused,           // the decision refused it
    NotEnoughCoins,    // the debit is larger than the balance
    OrderNotSettable,  // the order is settled already or held by another player
    AlreadyBooked,     // oncePerReference, and a row of that reason and reference exists
    Unearned,          // requiresReason, and no such row exists
    NoSuchPlayer,
};

struct WalletOutcome {
    WalletStatus status = WalletStatus::Refused;
    std::int64_t balance = 0;  // after the change (or as it stands, when nothing changed)
    std::int64_t change = 0;   // as booked (a clamped credit books less than asked)
    std::string answer;
    std::string refusal;
};

struct LedgerRow {
    std::int64_t change = 0;
    std::string reason;
    std::string reference;
    std::string requestId;
    std::int64_t at = 0;
};

struct CoinMismatch {
    std::string playerId;
    std::int64_t balance = 0;    // as stored ("Coins"; a missing record is 0)
    std::int64_t ledgerSum = 0;  // the sum of the account's ledger rows
};

class WalletStore {
public:
    virtual ~WalletStore() = default;
    virtual WalletOutcome applyWallet(const WalletRequest& request) = 0;
    virtual std::vector<LedgerRow> ledger(std::string_view playerId) = 0;
    // Every account whose balance is not the sum of its ledger rows.
    virtual std::vector<CoinMismatch> auditCoins() = 0;
    // The social sandbox's evidence for a reward: who made a post, who sent a game request.
    virtual std::optional<std::string> socialPostAuthor(std::string_view postId) = 0;
    virtual std::optional<std::string> socialRequestSender(std::string_view requestId) = 0;
};

// The stored text of a balance as a number; text that is no number counts as 0, a value past the
// game's range as the nearest one it can hold.
std::int64_t storedCoins(std::string_view text);

// The booked change for a balance: what the decision asked, a credit stopped at kMaxCoins.
// Negative result of the sum (a debit past the balance) is the caller's to refuse.
std::int64_t bookedChange(std::int64_t balance, std::int64_t change);

}  // namespace ludo::server
