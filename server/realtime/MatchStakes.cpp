/*
 * Turns room properties and seat ids into the data a settlement needs: stakeOf gives the fee and
 * the distinct human accounts at the start, placesOf the finishing order as accounts. Both map
 * seats through the same accounts table, in which a missing seat means a bot. The functions keep
 * no state between calls.
 */
#include "MatchStakes.h"

#include <algorithm>
#include <charconv>

namespace ludo::realtime {

namespace {

// A random room's matchmaking key ends with its fee: "ClassicTwoPlayer5000".
std::optional<std::int64_t> trailingNumber(const std::string& key) {
    const auto start = key.find_last_not_of("0123456789");
    const std::size_t digits = start == std::string::npos ? 0 : start + 1;
    // Refuses an empty key, a key without trailing digits and a run of more than 12 digits. What
    // remains fits in 64 bits, so from_chars cannot overflow: "ClassicTwoPlayer5000" gives 5000.
    if (digits == key.size() || key.size() - digits > 12) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(key.data() + digits, key.data() + key.size(), value);
    return value;
}

std::optional<std::int64_t> feeOf(const nlohmann::json& props) {
    // A string "m" settles the answer even if it holds no number; "pc" counts only without one.
    if (auto it = props.find("m"); it != props.end() && it->is_string()) {
        return trailingNumber(it->get<std::string>());
    }
    if (auto it = props.find("pc"); it != props.end()) {
        if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
            return it->get<std::int64_t>();
        }
        if (it->is_string()) {
            return trailingNumber(it->get<std::string>());
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<server::MatchStake> stakeOf(const nlohmann::json& props, std::string matchId,
                                          const std::vector<std::string>& seatIds,
                                          const std::map<std::string, std::string>& accounts) {
    const auto fee = feeOf(props);
    // Only a missing fee means no stake. A fee of 0 still produces one.
    if (!fee) {
        return std::nullopt;
    }
    server::MatchStake stake;
    stake.matchId = std::move(matchId);
    stake.fee = *fee;
    // Counts bots too: four seats with two humans give 4 participants and two entries in humans.
    stake.participants = static_cast<int>(seatIds.size());
    for (const std::string& seat : seatIds) {
        // An account found on two seats is listed once, at its first seat.
        if (auto it = accounts.find(seat);
            it != accounts.end() &&
            std::find(stake.humans.begin(), stake.humans.end(), it->second) == stake.humans.end()) {
            stake.humans.push_back(it->second);
        }
    }
    return stake;
}

std::vector<std::string> placesOf(const std::vector<std::string>& finishedSeatIds,
                                  const std::map<std::string, std::string>& accounts) {
    std::vector<std::string> places;
    for (const std::string& seat : finishedSeatIds) {
        auto it = accounts.find(seat);
        // One entry per finished seat, in the same order, so an index is still the place.
        places.push_back(it == accounts.end() ? seat : it->second);
    }
    return places;
}

}  // namespace ludo::realtime
