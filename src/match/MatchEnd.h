#pragma once
// The match flow's end: finishes and the places they take, departures, the end-of-match rule, a
// match nobody can move in, the payout, the results window, and leaving.

#include <string>

#include "match/GameFinishWindowController.h"
#include "platform/RealtimeClient.h"

namespace ludo {

class GameGUIController;

class MatchEnd {
public:
    explicit MatchEnd(GameGUIController& flow) : flow_(flow) {}
    MatchEnd(const MatchEnd&) = delete;
    MatchEnd& operator=(const MatchEnd&) = delete;

    void SetFinishGame(const std::string& id, bool me);
    void CheckPlayersIfShouldFinishGame();
    void StopAndFinishGame();
    void ShowGameFinishWindow();
    bool CheckIfOtherPlayerIsBot();
    void AddBotToListOfWinners();
    void setPlayerDisconnected(int index);
    void LeaveGame(bool finishWindow);
    void TIPButton();
    void OnPlayerLeftRoom(const platform::RealtimePlayer& player);
    void onFinishedGame(const platform::EventContent& content, int senderSeat);
    // Ends the match when nobody still playing can ever move (true: it ended).
    bool endIfNobodyCanMove();
    // A departure once the moves he sent before leaving have walked.
    void departAfterRemoteMoves(const platform::RealtimePlayer& player);

private:
    // Says on the board who left, and keeps him for the results.
    void tellDeparture(int index);
    void handleDeparture(const platform::RealtimePlayer& player);
    void payout(int place);
    GameFinishWindowController::MyOutcome myOutcome() const;

    GameGUIController& flow_;
};

}  // namespace ludo
