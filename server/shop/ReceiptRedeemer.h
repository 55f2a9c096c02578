#pragma once
// What the backend asks of the store when a player redeems a purchase: check a receipt's
// signature and bind its order to the player at most once.

#include <string>
#include <string_view>

namespace ludo::server {

enum class RedeemOutcome {
    Redeemed,     // first redemption, or the same player's unsettled one delivered again
    Invalid,      // malformed, forged or signed with another key
    AlreadyUsed,  // settled already, or redeemed by another player
};

struct Redemption {
    RedeemOutcome outcome = RedeemOutcome::Invalid;
    std::string productId;
    std::string orderId;
    int coins = 0;  // the product's
};

class ReceiptRedeemer {
public:
    virtual ~ReceiptRedeemer() = default;
    virtual Redemption redeem(std::string_view receipt, std::string_view playerId) = 0;
    // After the coins are written: the order can never be redeemed again.
    virtual Redemption settle(std::string_view receipt, std::string_view playerId) = 0;
};

}  // namespace ludo::server
