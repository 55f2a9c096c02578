// The match flow's leave confirmation and its keys: the exit asks before a running match is
// left, and the keyboard plays what a tap plays (roll, choose a pawn, leave, close).

#include "match/MatchKeys.h"

#include <algorithm>

#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/InMatchFriends.h"
#include "match/PlayerInfoController.h"
#include "online/RoomlinkChatListener2.h"

namespace ludo {

// Leaves at once unless the match is running; in that case it only opens the dialog, and the match
// goes on until ConfirmLeave or StayInMatch answers.
void MatchKeys::ExitButton() {
    if (!flow_.matchRunning()) {
        flow_.LeaveGame(false);
        return;
    }
    flow_.log("Leave asked: waiting for the player's answer");
    flow_.LeaveConfirmation.setActive(true);
}

void MatchKeys::StayInMatch() {
    flow_.LeaveConfirmation.setActive(false);
}

void MatchKeys::ConfirmLeave() {
    flow_.LeaveConfirmation.setActive(false);
    flow_.log("Leaving the match on the player's answer");
    flow_.LeaveGame(false);
}

bool MatchKeys::inMatchMenuShown() const {
    return flow_.inMatchMenu != nullptr && flow_.inMatchMenu->menuObject.active();
}

// One press closes one thing, and the order of the tests decides which. With the chat and the tip
// both open, the first press closes the chat, the second the tip, and the third reaches
// ExitButton. The leave dialog is tested first, so pressing the key again while it is up means
// staying.
void MatchKeys::BackKey() {
    if (flow_.LeaveConfirmation.active()) {
        StayInMatch();
    } else if (inMatchMenuShown()) {
        flow_.inMatchMenu->hideMenu();
    } else if (flow_.playerInfo != nullptr && flow_.playerInfo->shown()) {
        flow_.playerInfo->HideWindow();
    } else if (flow_.friendRequestDialog != nullptr && flow_.invitiationDialog.active()) {
        flow_.friendRequestDialog->hideDialog("dismissed");
    } else if (flow_.ChatWindow.active()) {
        flow_.ShowHideChatWindow();
    } else if (flow_.TIPObject.active()) {
        flow_.TIPObject.setActive(false);
    } else if (flow_.phase_ == GameGUIController::Phase::Results) {
        flow_.LeaveGame(true);
    } else {
        ExitButton();
    }
}

// Works out afresh on each call which of the local player's pawns can be played. A pawn counts
// only when it is both highlighted and interactable; with no local participant or no running match
// the list is empty.
std::vector<LudoPawnController*> MatchKeys::offeredPawns() const {
    std::vector<LudoPawnController*> offered;
    const PlayerObject* me = flow_.participant(flow_.myIndex);
    if (me == nullptr || !flow_.matchRunning()) {
        return offered;
    }
    for (LudoPawnController* pawn : me->pawns) {
        if (pawn != nullptr && pawn->highlight.active() && pawn->object().interactable()) {
            offered.push_back(pawn);
        }
    }
    return offered;
}

// Searches only the offered pawns, so a mark left on a pawn that is no longer offered is ignored.
LudoPawnController* MatchKeys::keyChoice() const {
    for (LudoPawnController* pawn : offeredPawns()) {
        if (pawn->keyFocus.active()) {
            return pawn;
        }
    }
    return nullptr;
}

void MatchKeys::ActionKey() {
    if (flow_.LeaveConfirmation.active() || inMatchMenuShown()) {
        return;  // the dialog's own buttons answer it
    }
    const std::vector<LudoPawnController*> offered = offeredPawns();
    if (!offered.empty()) {
        // Playing by this key takes two presses: the first marks the front pawn, the next clicks
        // the marked one.
        if (LudoPawnController* chosen = keyChoice()) {
            chosen->object().click();
        } else {
            offered.front()->keyFocus.setActive(true);
        }
        return;
    }
    PlayerObject* me = flow_.participant(flow_.myIndex);
    // The click stands last in the condition because it is the roll itself: it must happen only
    // after the other tests pass, and its false result leads to the log line.
    if (me != nullptr && me->dice != nullptr && flow_.matchRunning() && !me->dice->button.click()) {
        flow_.log("Action key: nothing to roll or move now");
    }
}

void MatchKeys::PawnKey(int number) {
    if (flow_.LeaveConfirmation.active() || inMatchMenuShown()) {
        return;
    }
    for (LudoPawnController* pawn : offeredPawns()) {
        // Keys count from 1 and pawn indexes from 0, so key 3 plays the pawn with index 2.
        if (pawn->index + 1 == number) {
            pawn->object().click();
            return;
        }
    }
    flow_.log("Pawn key " + std::to_string(number) + ": that pawn cannot move now");
}

void MatchKeys::StepKeyChoice(int step) {
    const std::vector<LudoPawnController*> offered = offeredPawns();
    if (offered.empty() || flow_.LeaveConfirmation.active()) {
        return;
    }
    const auto n = static_cast<int>(offered.size());
    const auto at = std::find(offered.begin(), offered.end(), keyChoice());
    int next = 0;
    if (at != offered.end()) {
        // Adding n keeps a backward step from going negative: with three pawns, the mark on the
        // first and step -1, (0 - 1 + 3) % 3 gives 2, the last pawn. This holds for steps no lower
        // than -n.
        next = (static_cast<int>(at - offered.begin()) + step + n) % n;
    } else if (step < 0) {
        next = n - 1;
    }
    // Writes the mark of each offered pawn, so that exactly one of them carries it afterwards.
    for (int i = 0; i < n; ++i) {
        offered[static_cast<std::size_t>(i)]->keyFocus.setActive(i == next);
    }
}

}  // namespace ludo
