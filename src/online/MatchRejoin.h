#pragma once
// Back into a running match after a sign-in: the phone asks the room service once whether a
// match keeps its seat (after a lost connection, or a restart of the game), and either builds
// the game scene from the referee's snapshot and plays on, or, when the match ended meanwhile,
// settles the place it earned and says so in the menu. Without a kept seat the sign-in goes on
// to the lobby and the menu as ever.

#include <string>

#include "online/OnlinePart.h"
#include "platform/RealtimeClient.h"

namespace ludo {

struct MatchSnapshot;

class MatchRejoin : public OnlinePart {
public:
    explicit MatchRejoin(TallyhubManager& manager) : OnlinePart(manager) {}

    // At the master server after a sign-in: true when the question is asked, and its answer
    // decides what comes next; false (asked already, or not offered) lets the sign-in go on.
    bool askAfterSignIn();
    void OnRejoinedRoom(const std::string& match);
    void OnRejoinRoomFailed(int code, const std::string& message);

    // The preference that remembers the ended match whose place this phone has settled.
    static constexpr std::string_view kSettledKey = "rejoinSettledMatch";

private:
    void enterMatch(const platform::RoomState& room, const MatchSnapshot& snapshot, int mySeat);
    void settleEndedMatch(const platform::RoomState& room, const MatchSnapshot& snapshot,
                          int mySeat);
    void fetchNamesThenPlay();
    void play();
    void goOnToTheMenu();
    void tellInTheMenu(std::string text);

    bool asked_ = false;
    int awaitedNames_ = 0;
};

}  // namespace ludo
