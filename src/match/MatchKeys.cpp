// The match flow's leave confirmation and its keys: the exit asks before a running match is
// left, and the keyboard plays what a tap plays (roll, choose a pawn, leave, close).

#include <algorithm>

#include "account/InMatchFriends.h"
#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/PlayerInfoController.h"
#include "online/RoomlinkChatListener2.h"

namespace ludo {

bool GameGUIController::matchRunning() const {
    return phase_ != Phase::Results && !iFinished;
}

void GameGUIController::ExitButton() {
    if (!matchRunning()) {
        LeaveGame(false);
        return;
    }
    log("Leave asked: waiting for the player's answer");
    LeaveConfirmation.setActive(true);
}

void GameGUIController::StayInMatch() {
    LeaveConfirmation.setActive(false);
}

void GameGUIController::ConfirmLeave() {
    LeaveConfirmation.setActive(false);
    log("Leaving the match on the player's answer");
    LeaveGame(false);
}

bool GameGUIController::inMatchMenuShown() const {
    return inMatchMenu != nullptr && inMatchMenu->menuObject.active();
}

void GameGUIController::BackKey() {
    if (LeaveConfirmation.active()) {
        StayInMatch();
    } else if (inMatchMenuShown()) {
        inMatchMenu->hideMenu();
    } else if (playerInfo != nullptr && playerInfo->shown()) {
        playerInfo->HideWindow();
    } else if (friendRequestDialog != nullptr && invitiationDialog.active()) {
        friendRequestDialog->hideDialog("dismissed");
    } else if (ChatWindow.active()) {
        ShowHideChatWindow();
    } else if (TIPObject.active()) {
        TIPObject.setActive(false);
    } else if (phase_ == Phase::Results) {
        LeaveGame(true);
    } else {
        ExitButton();
    }
}

std::vector<LudoPawnController*> GameGUIController::offeredPawns() const {
    std::vector<LudoPawnController*> offered;
    const PlayerObject* me = participant(myIndex);
    if (me == nullptr || !matchRunning()) {
        return offered;
    }
    for (LudoPawnController* pawn : me->pawns) {
        if (pawn != nullptr && pawn->highlight.active() && pawn->object().interactable()) {
            offered.push_back(pawn);
        }
    }
    return offered;
}

LudoPawnController* GameGUIController::keyChoice() const {
    for (LudoPawnController* pawn : offeredPawns()) {
        if (pawn->keyFocus.active()) {
            return pawn;
        }
    }
    return nullptr;
}

void GameGUIController::ActionKey() {
    if (LeaveConfirmation.active() || inMatchMenuShown()) {
        return;  // the dialog's own buttons answer it
    }
    const std::vector<LudoPawnController*> offered = offeredPawns();
    if (!offered.empty()) {
        if (LudoPawnController* chosen = keyChoice()) {
            chosen->object().click();
        } else {
            offered.front()->keyFocus.setActive(true);
        }
        return;
    }
    PlayerObject* me = participant(myIndex);
    if (me != nullptr && me->dice != nullptr && matchRunning() && !me->dice->button.click()) {
        log("Action key: nothing to roll or move now");
    }
}

void GameGUIController::PawnKey(int number) {
    if (LeaveConfirmation.active() || inMatchMenuShown()) {
        return;
    }
    for (LudoPawnController* pawn : offeredPawns()) {
        if (pawn->index + 1 == number) {
            pawn->object().click();
            return;
        }
    }
    log("Pawn key " + std::to_string(number) + ": that pawn cannot move now");
}

void GameGUIController::StepKeyChoice(int step) {
    const std::vector<LudoPawnController*> offered = offeredPawns();
    if (offered.empty() || LeaveConfirmation.active()) {
        return;
    }
    const auto n = static_cast<int>(offered.size());
    const auto at = std::find(offered.begin(), offered.end(), keyChoice());
    int next = 0;
    if (at != offered.end()) {
        next = (static_cast<int>(at - offered.begin()) + step + n) % n;
    } else if (step < 0) {
        next = n - 1;
    }
    for (int i = 0; i < n; ++i) {
        offered[static_cast<std::size_t>(i)]->keyFocus.setActive(i == next);
    }
}

}  // namespace ludo
