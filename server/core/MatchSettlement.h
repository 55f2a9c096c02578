#pragma once
// What the referee asks of whoever holds the coins when a match it follows starts and ends. The
// realtime service calls it without knowing the wallet behind it; every call is idempotent per
// match and seat, so a repeated start or end books nothing twice.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ludo::server {

struct MatchStake {
    std::string matchId;              // unique for the match (the room and its start)
    std::int64_t fee = 0;             // the table's entry fee
    int participants = 0;             // seats at the start, bots included
    std::vector<std::string> humans;  // the player ids that pay the fee
};

class MatchSettlement {
public:
    virtual ~MatchSettlement() = default;
    // The match has started: each human seat pays the fee.
    virtual void matchStarted(const MatchStake& stake) = 0;
    // The match is over: `places` are the ids in finishing order (bots included); the first
    // places are paid by the prize table, to humans who paid the fee.
    virtual void matchFinished(const MatchStake& stake, const std::vector<std::string>& places) = 0;
};

// Where the realtime service finds the settlement: filled by the service that holds the coins,
// which may be installed after it.
class SettlementSlot {
public:
    void set(std::shared_ptr<MatchSettlement> settlement) {
        std::lock_guard lock(mutex_);
        settlement_ = std::move(settlement);
    }
    std::shared_ptr<MatchSettlement> get() const {
        std::lock_guard lock(mutex_);
        return settlement_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<MatchSettlement> settlement_;
};

}  // namespace ludo::server
