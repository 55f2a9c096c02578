#pragma once
// Every refereed match, kept: its table, its seats, each accepted event with its time, and how it
// ended. Written once, at the match's end; read back for export and replay; purged by age.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ludo::server {

struct MatchSeat {
    std::string seatId;     // the id every phone orders the seats by (bots: "_BOT<slot>")
    std::string accountId;  // the player's account; empty for a bot
    std::string name;       // as the phones showed it when the match was kept
    bool bot = false;
    friend bool operator==(const MatchSeat&, const MatchSeat&) = default;
};

// The same shape as a realtime event's content: none, an integer or a text.
using MatchEventContent = std::variant<std::monostate, std::int32_t, std::string>;

// One accepted event, or a seat leaving the match (`left`, no code).
struct MatchLogEvent {
    std::int64_t atMs = 0;  // since the match's start
    int seat = -1;
    bool left = false;
    int code = 0;
    MatchEventContent content;
    friend bool operator==(const MatchLogEvent&, const MatchLogEvent&) = default;
};

struct MatchRecord {
    std::string matchId;
    std::string room;
    std::string mode;  // "Classic", "Master" or "Quick"
    std::int64_t fee = 0;
    std::int64_t startedAt = 0;  // unix milliseconds
    std::int64_t endedAt = 0;
    int firstSeat = 0;
    std::vector<int> botDice;  // the bots' schedule the match was played with
    std::vector<double> botDelays;
    // The server-drawn dice's seed and its SHA-256 commitment, hexadecimal; empty while the
    // phones draw the dice.
    std::string seedHex;
    std::string commitmentHex;
    std::vector<MatchSeat> seats;  // in seat order
    std::vector<MatchLogEvent> events;
    std::vector<int> finishingOrder;  // seats, first place first
    std::vector<int> leavers;         // seats that left before the end, in the order they left
    bool finished = false;            // false: every player left before the match was decided
    friend bool operator==(const MatchRecord&, const MatchRecord&) = default;
};

class MatchLogStore {
public:
    virtual ~MatchLogStore() = default;
    // Keeps the match; a match id already kept is left as it was (false).
    virtual bool putMatch(const MatchRecord& match) = 0;
    virtual std::optional<MatchRecord> findMatch(std::string_view matchId) = 0;
    // Removes every match that ended before `unixMs`; returns how many.
    virtual std::size_t purgeMatchesEndedBefore(std::int64_t unixMs) = 0;
};

}  // namespace ludo::server
