// The turn timers of the match: only the current seat's runs.

#include "match/MatchTimers.h"

#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "match/GameGUIController.h"

namespace ludo {

// Moves the running timer to the current seat: the others are switched off first, then the current
// one is switched on. If the current index names no participant, they all end up off.
void MatchTimers::StartTimer() {
    PlayerObject* current = flow_.participant(flow_.currentPlayerIndex_);
    for (const auto& p : flow_.playerObjects) {
        if (p->timer != nullptr && p.get() != current) {
            p->timer->object().setActive(false);
        }
    }
    if (current != nullptr && current->timer != nullptr) {
        current->timer->object().setActive(true);
    }
}

void MatchTimers::StopTimers() {
    for (const auto& p : flow_.playerObjects) {
        if (p->timer != nullptr) {
            p->timer->object().setActive(false);
        }
    }
}

// Pauses the current seat's timer without switching its object off, unlike StopTimers, so it stays
// on screen.
void MatchTimers::PauseTimers() {
    if (PlayerObject* current = flow_.participant(flow_.currentPlayerIndex_);
        current != nullptr && current->timer != nullptr) {
        current->timer->Pause();
    }
}

// Acts only on the current seat and does not switch the timer's object on; StartTimer does that.
void MatchTimers::restartTimer() {
    if (PlayerObject* current = flow_.participant(flow_.currentPlayerIndex_);
        current != nullptr && current->timer != nullptr) {
        current->timer->restartTimer();
    }
}

}  // namespace ludo
