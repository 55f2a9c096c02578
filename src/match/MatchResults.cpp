// The match flow's results window, the opponents' avatars, and sharing.

#include "match/GameGUIController.h"

#include "board/PlayerObject.h"
#include "match/GameFinishWindowController.h"
#include "match/PlayerAvatarController.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

void GameGUIController::ShowGameFinishWindow() {
    if (phase_ == Phase::Results) {
        return;
    }
    enter(Phase::Results);
    // The match is over: there is nothing left to confirm leaving.
    LeaveConfirmation.setActive(false);
    std::vector<PlayerPtr> others;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const PlayerAvatarController* panel = panelOf(static_cast<int>(i));
        if (panel != nullptr && panel->Active && !panel->finished) {
            others.push_back(playerObjects[i]);
        }
    }
    log("ActiveRoomName: " + ActiveRoomName);
    GameFinishWindow.showWindow(playersFinished, others, firstPlacePrize, secondPlacePrize,
                                ActiveRoomName, myId, myOutcome(), departed_);
    ActiveRoomName.clear();
    if (onMatchClosed) {
        onMatchClosed();
    }
}

GameFinishWindowController::MyOutcome GameGUIController::myOutcome() const {
    GameFinishWindowController::MyOutcome outcome;
    outcome.participants = static_cast<int>(playerObjects.size());
    for (std::size_t i = 0; i < playersFinished.size(); ++i) {
        if (playersFinished[i]->id == myId) {
            outcome.place = static_cast<int>(i) + 1;
        }
    }
    outcome.coins = prizeWon_ - entryFeeCharged_;
    // Only a private room's name is a code anybody could join with; a random or offline room's
    // is an internal one.
    outcome.showRoomCode =
        gm_.type == MyGameType::Private && !gm_.offlineMode && !ActiveRoomName.empty();
    return outcome;
}

void GameGUIController::FacebookShare() {
    sharing_.FacebookShare();
}

void GameGUIController::ShareCallback(const platform::ShareResult& result) {
    sharing_.ShareCallback(result);
}

void GameGUIController::ShareScreenShot() {
    sharing_.ShareScreenShot();
}

void GameGUIController::ShareButton() {
    sharing_.ShareButton();
}

}  // namespace ludo
