#pragma once
// The referee of one room's match, seen from the room service: it reads the room's properties,
// builds the participants as every phone does when the match starts, and judges each event a
// player raises by the seat his id holds.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "realtime/MatchObserver.h"
#include "referee/MatchDice.h"
#include "referee/Referee.h"
#include "referee/TurnClock.h"

namespace ludo::realtime {

class RoomReferee {
public:
    // The start events: a random match's and a private one's.
    static bool isStartEvent(int code);
    // A referee for the room's match, started now; none when the properties make no match of
    // this game. `humans`: the ids (nicknames) of the players in the room at the start.
    // `dice`: the match's, whose schedule the room's "bt" already carries (none: the phones
    // draw their own); `timing`: the seats' turn time and how much faster than real time the
    // match's turns run (test setups only).
    static std::optional<RoomReferee> forMatch(const nlohmann::json& props,
                                               std::vector<std::string> humans, double now,
                                               std::optional<referee::MatchDice> dice = {},
                                               referee::TurnTiming timing = {});

    // The verdict on an event raised by the player with that id. Where the server draws the
    // dice, a roll asks for a value ("0;seat"); when it is accepted, `content` becomes the drawn
    // roll and `drewRoll` is set, and a roll with a value of the phone's own is refused.
    referee::Verdict judge(const std::string& senderId, int code, nlohmann::json& content,
                           double now, bool& drewRoll);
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
    // The match's dice; none where the phones draw their own.
    const referee::MatchDice* dice() const { return dice_ ? &*dice_ : nullptr; }
    bool over() const { return referee_.over(); }
    // True once, the first time it is asked after a match with the server's dice has ended:
    // the seed may go out.
    bool revealDue();

    // Keeps the match in the log from now on. `accounts`: the account id of each player's id.
    // Returns the kept match's id.
    std::string keepIn(std::shared_ptr<MatchLogSink> sink, const std::string& room,
                       const nlohmann::json& props,
                       const std::map<std::string, std::string>& accounts, double now);

    // A match whose room goes away undecided is kept as it stands.
    ~RoomReferee();
    RoomReferee(RoomReferee&&) = default;
    RoomReferee& operator=(RoomReferee&&) = default;
    // The seat ids in the order they finished.
    std::vector<std::string> finishedIds() const;

private:
    RoomReferee(referee::MatchSetup setup, double now, std::optional<referee::MatchDice> dice,
                referee::TurnTiming timing);
    referee::Verdict judgeRoll(int seat, nlohmann::json& content, double now, bool& drewRoll);
    void reportEnd(double now);

    std::vector<std::string> seatIds_;
    referee::Referee referee_;
    std::optional<referee::MatchDice> dice_;
    bool revealed_ = false;
    std::unique_ptr<MatchObserver> observer_;
    double lastSeen_ = 0;
    referee::TurnClock clock_;
};

}  // namespace ludo::realtime
