// The match flow's results window, the opponents' avatars, and sharing.

#include "match/GameGUIController.h"

#include "match/GameFinishWindowController.h"
#include "match/PlayerAvatarController.h"
#include "platform/App.h"

namespace ludo {

void GameGUIController::ShowGameFinishWindow() {
    if (phase_ == Phase::Results) {
        return;
    }
    enter(Phase::Results);
    std::vector<PlayerPtr> others;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const PlayerAvatarController* panel = panelOf(static_cast<int>(i));
        if (panel != nullptr && panel->Active && !panel->finished) {
            others.push_back(playerObjects[i]);
        }
    }
    log("ActiveRoomName: " + ActiveRoomName);
    GameFinishWindow.showWindow(playersFinished, others, firstPlacePrize, secondPlacePrize,
                                ActiveRoomName, myId);
    ActiveRoomName.clear();
    if (onMatchClosed) {
        onMatchClosed();
    }
}

// The info window of an opponent cannot be closed yet, so the tap opens nothing for now.
void GameGUIController::ButtonClick(const std::string& id) {
    log("Player info is not available yet: " + id);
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

}  // namespace ludo
