#pragma once
// The player's coins as the game sees them: the one place that reads the balance, checks a price
// or fee against it and asks the server to change it. The server decides every change; the local
// copy (the record's "Coins", which the coin counters show) follows each answer.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/BackendClient.h"

namespace ludo::platform {
class App;
}

namespace ludo {

class Wallet {
public:
    enum class Pack { Chat, Emoji };

    struct Outcome {
        bool ok = false;
        std::int64_t coins = 0;   // the balance the server answered (ok), else the local one
        std::int64_t change = 0;  // what the server booked
        std::string error;        // the server's error name ("NotEnoughCoins"...) when not ok
        std::map<std::string, std::int64_t> numbers;  // the operation's own ("sector"...)
    };
    using Done = std::function<void(const Outcome&)>;

    explicit Wallet(platform::App& app);

    // The local copy of the balance; 0 without a record.
    std::int64_t balance() const;
    // Whether the balance covers a fee or a price (a negative one never).
    bool canAfford(std::int64_t fee) const;

    void buyPack(Pack pack, int index, Done done);
    void spinWheel(bool paid, Done done);
    // "share" (reference: the post id), "invite" (the game request id) or "social-link".
    void claimReward(const std::string& reward, const std::string& reference, Done done);
    // Reads the balance the server holds.
    void refresh(Done done);
    // The server's balance becomes the local copy.
    void follow(std::int64_t coins);
    // The statistics the server answered ("GamesPlayed"...) become the local copy.
    void followStatistics(const std::map<std::string, std::int64_t>& numbers);

private:
    void send(platform::WalletCall call, Done done, bool retried);
    std::string newRequestId() const;

    platform::App& app_;
};

}  // namespace ludo
