#pragma once
// What a room's match has at stake, read from the room as the referee starts it: the fee its
// properties name and the accounts of the humans seated. Coins go by the account a connection
// signed in with, never by the nickname a phone may set.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MatchSettlement.h"

namespace ludo::realtime {

// A followed match's stake and the accounts of its seats, kept from its start to its end.
struct RoomStake {
    server::MatchStake stake;
    std::map<std::string, std::string> accounts;
    bool settled = false;
};

// `accounts`: nickname (the referee's seat id) -> signed-in user id, for the humans present.
// None when the properties name no fee.
std::optional<server::MatchStake> stakeOf(const nlohmann::json& props, std::string matchId,
                                          const std::vector<std::string>& seatIds,
                                          const std::map<std::string, std::string>& accounts);

// The finishing order as accounts; a bot keeps its seat id, which no account has.
std::vector<std::string> placesOf(const std::vector<std::string>& finishedSeatIds,
                                  const std::map<std::string, std::string>& accounts);

}  // namespace ludo::realtime
