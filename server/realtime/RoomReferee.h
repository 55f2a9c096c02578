#pragma once
// The referee of one room's match, seen from the room service: it reads the room's properties,
// builds the participants as every phone does when the match starts, and judges each event a
// player raises by the seat his id holds.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "referee/Referee.h"

namespace ludo::realtime {

class RoomReferee {
public:
    // The start events: a random match's and a private one's.
    static bool isStartEvent(int code);
    // A referee for the room's match, started now; none when the properties make no match of
    // this game. `humans`: the ids (nicknames) of the players in the room at the start.
    static std::optional<RoomReferee> forMatch(const nlohmann::json& props,
                                               std::vector<std::string> humans, double now);

    // The verdict on an event raised by the player with that id.
    referee::Verdict judge(const std::string& senderId, int code, const nlohmann::json& content,
                           double now);
    void left(const std::string& id, double now);
    const std::vector<std::string>& seatIds() const { return seatIds_; }
    bool over() const { return referee_.over(); }
    // The seat ids in the order they finished.
    std::vector<std::string> finishedIds() const;

private:
    explicit RoomReferee(referee::MatchSetup setup, double now);

    std::vector<std::string> seatIds_;
    referee::Referee referee_;
};

}  // namespace ludo::realtime
