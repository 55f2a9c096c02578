// The match flow's results window and this phone's outcome in it.

#include "match/MatchEnd.h"

#include "board/PlayerObject.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

void MatchEnd::ShowGameFinishWindow() {
    if (flow_.phase_ == GameGUIController::Phase::Results) {
        return;
    }
    flow_.enter(GameGUIController::Phase::Results);
    // The match is over: there is nothing left to confirm leaving.
    flow_.LeaveConfirmation.setActive(false);
    std::vector<GameGUIController::PlayerPtr> others;
    for (std::size_t i = 0; i < flow_.playerObjects.size(); ++i) {
        const PlayerAvatarController* panel = flow_.panelOf(static_cast<int>(i));
        if (panel != nullptr && panel->Active && !panel->finished) {
            others.push_back(flow_.playerObjects[i]);
        }
    }
    flow_.log("ActiveRoomName: " + flow_.ActiveRoomName);
    flow_.GameFinishWindow.showWindow(flow_.playersFinished, others, flow_.firstPlacePrize,
                                      flow_.secondPlacePrize, flow_.ActiveRoomName, flow_.myId,
                                      myOutcome(), flow_.departed_);
    flow_.ActiveRoomName.clear();
    if (flow_.onMatchClosed) {
        flow_.onMatchClosed();
    }
}

GameFinishWindowController::MyOutcome MatchEnd::myOutcome() const {
    GameFinishWindowController::MyOutcome outcome;
    outcome.participants = static_cast<int>(flow_.playerObjects.size());
    for (std::size_t i = 0; i < flow_.playersFinished.size(); ++i) {
        if (flow_.playersFinished[i]->id == flow_.myId) {
            outcome.place = static_cast<int>(i) + 1;
        }
    }
    outcome.coins = flow_.prizeWon_ - flow_.entryFeeCharged_;
    // Only a private room's name is a code anybody could join with; a random or offline room's
    // is an internal one.
    outcome.showRoomCode = flow_.gm_.type == MyGameType::Private && !flow_.gm_.offlineMode &&
                           !flow_.ActiveRoomName.empty();
    return outcome;
}

}  // namespace ludo
