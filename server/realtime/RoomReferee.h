#pragma once
// The referee of one room's match, seen from the room service: it reads the room's properties,
// builds the participants as every phone does when the match starts, and judges each event a
// player raises by the seat his id holds.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "referee/Referee.h"
#include "referee/TurnClock.h"

namespace ludo::realtime {

class RoomReferee {
public:
    // The start events: a random match's and a private one's.
    static bool isStartEvent(int code);
    // A referee for the room's match, started now; none when the properties make no match of
    // this game. `humans`: the ids (nicknames) of the players in the room at the start.
    static std::optional<RoomReferee> forMatch(const nlohmann::json& props,
                                               std::vector<std::string> humans, double now,
                                               referee::TurnTiming timing = {});

    // The verdict on an event raised by the player with that id.
    referee::Verdict judge(const std::string& senderId, int code, const nlohmann::json& content,
                           double now);
    void left(const std::string& id, double now);
    // The turn timer: the seat whose turn it has just handed on, when its time was up.
    std::optional<int> expireIfDue(double now) { return clock_.expireIfDue(referee_, now); }
    const referee::Referee& referee() const { return referee_; }
    double secondsLeft(double now) const { return clock_.secondsLeft(referee_, now); }
    // The referee's view of the match for a phone coming back into it.
    nlohmann::json snapshot(double now) const;
    const std::vector<std::string>& seatIds() const { return seatIds_; }

private:
    RoomReferee(referee::MatchSetup setup, double now, referee::TurnTiming timing);

    std::vector<std::string> seatIds_;
    referee::Referee referee_;
    referee::TurnClock clock_;
};

}  // namespace ludo::realtime
