// The panels of players who dropped out of the match and came back.

#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"

namespace ludo {

void GameGUIController::OnPlayerInactive(const platform::RealtimePlayer& player) {
    if (PlayerAvatarController* panel = panelOf(GetPlayerPosition(player.nickName))) {
        log("Reconnecting: " + player.nickName);
        panel->showReconnecting();
    }
}

void GameGUIController::OnPlayerBack(const platform::RealtimePlayer& player) {
    if (PlayerAvatarController* panel = panelOf(GetPlayerPosition(player.nickName))) {
        log("Back: " + player.nickName);
        panel->showBack();
    }
}

}  // namespace ludo
