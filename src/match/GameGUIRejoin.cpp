// The panels of players who dropped out of the match and came back.

#include <algorithm>

#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MatchSnapshot.h"
#include "state/StaticGameVariablesController.h"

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
