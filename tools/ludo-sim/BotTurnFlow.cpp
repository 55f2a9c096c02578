/*
 * Runs the turns of a match in which bots hold the seats. beginTurn makes a seat current and
 * starts its bot; the board later calls SendFinishTurn or FinishedGame, which either begin the
 * next turn or end the match. Finished seats are collected in order, and that list decides who is
 * skipped and when the match is over.
 */
#include "BotTurnFlow.h"

#include <algorithm>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::sim {

BotTurnFlow::BotTurnFlow(platform::App& app, platform::UiObject& object, bool passTurns)
    : Component(app, object), gm_(app.state<GameManager>()), passTurns_(passTurns) {}

void BotTurnFlow::startMatch(int firstSeat) {
    beginTurn(firstSeat);
}

bool BotTurnFlow::hasFinished(int seat) const {
    return std::find(finishingOrder_.begin(), finishingOrder_.end(), seat) != finishingOrder_.end();
}

void BotTurnFlow::beginTurn(int seat) {
    auto& gm = gm_;
    current_ = seat;
    gm.currentPlayer = gm.playerObjects[static_cast<std::size_t>(seat)];
    gm.resetTurnVariables();
    for (const auto& s : gm.playerObjects) {
        s->timer->object().setActive(s == gm.currentPlayer);
        s->dice->EnableDiceShadow();
    }
    gm.currentPlayer->dice->DisableDiceShadow();
    // The hook runs with the current player set and the turn variables reset, but before the bot
    // acts.
    if (onTurnStart) {
        onTurnStart(seat);
    }
    gm.miniGame->BotTurn(true);
}

void BotTurnFlow::PauseTimers() {
    auto& gm = gm_;
    if (gm.currentPlayer && gm.currentPlayer->timer != nullptr) {
        gm.currentPlayer->timer->Pause();
    }
}

void BotTurnFlow::restartTimer() {
    auto& gm = gm_;
    if (gm.currentPlayer && gm.currentPlayer->timer != nullptr) {
        gm.currentPlayer->timer->restartTimer();
    }
}

void BotTurnFlow::SendFinishTurn() {
    // Makes a late or repeated call harmless: an ended turn is reported once.
    if (over_ || turnEnded_) {
        return;
    }
    if (onTurnEnd) {
        onTurnEnd(current_);
    }
    // Single-move mode stops here, so the board stays as the move left it.
    if (!passTurns_) {
        turnEnded_ = true;
        return;
    }
    if (endIfStalemate()) {
        return;
    }
    const auto seats = static_cast<int>(gm_.playerObjects.size());
    int next = current_;
    // With four seats, seat 2 current and seat 3 finished, the candidates are 3 and then 0, so 0
    // plays. The last candidate is the current seat itself, which plays again if the others have
    // finished.
    for (int i = 1; i <= seats; ++i) {
        const int candidate = (current_ + i) % seats;
        if (!hasFinished(candidate)) {
            next = candidate;
            break;
        }
    }
    beginTurn(next);
}

bool BotTurnFlow::endIfStalemate() {
    const auto seats = static_cast<int>(gm_.playerObjects.size());
    for (int s = 0; s < seats; ++s) {
        // Needs attach() to have been called first. One seat that can still move keeps the match
        // going.
        if (!hasFinished(s) && parts_->controller->CanSeatEverMove(s)) {
            return false;
        }
    }
    endInStalemate();
    return true;
}

void BotTurnFlow::endInStalemate() {
    if (over_) {
        return;
    }
    const auto seats = static_cast<int>(gm_.playerObjects.size());
    std::vector<int> playing;
    for (int s = 0; s < seats; ++s) {
        if (!hasFinished(s)) {
            playing.push_back(s);
        }
    }
    auto progress = [this](int s) {
        int sum = 0;
        for (const auto* pawn : gm_.playerObjects[static_cast<std::size_t>(s)]->pawns) {
            // Adding 1 makes a pawn in base, at -1, count as 0: positions -1, -1, 5 and 10 give 0
            // + 0 + 6 + 11 = 17.
            sum += pawn->currentPosition + 1;
        }
        return sum;
    };
    // The list starts in seat order and the sort is stable, so full ties stay in seat order.
    std::stable_sort(playing.begin(), playing.end(), [&](int a, int b) {
        const int homeA = gm_.playerObjects[static_cast<std::size_t>(a)]->finishedPawns;
        const int homeB = gm_.playerObjects[static_cast<std::size_t>(b)]->finishedPawns;
        return homeA != homeB ? homeA > homeB : progress(a) > progress(b);
    });
    finishingOrder_.insert(finishingOrder_.end(), playing.begin(), playing.end());
    stalemate_ = true;
    over_ = true;
}

void BotTurnFlow::FinishedGame() {
    if (over_ || hasFinished(current_)) {
        return;
    }
    finishingOrder_.push_back(current_);
    seatFinished_ = true;
    const auto seats = static_cast<int>(gm_.playerObjects.size());
    // With four seats the third finisher ends the match and the one left over is placed last; with
    // two seats the first finisher does.
    if (static_cast<int>(finishingOrder_.size()) >= seats - 1) {
        for (int s = 0; s < seats; ++s) {
            if (!hasFinished(s)) {
                finishingOrder_.push_back(s);
            }
        }
        // This path bypasses SendFinishTurn, so the last turn has to be reported here. The flags
        // set below then keep a later SendFinishTurn from reporting it again.
        if (onTurnEnd) {
            onTurnEnd(current_);
        }
        over_ = true;
        turnEnded_ = true;
        return;
    }
    SendFinishTurn();
}

}  // namespace ludo::sim
