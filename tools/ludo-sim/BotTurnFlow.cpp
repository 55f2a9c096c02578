#include "BotTurnFlow.h"

#include <algorithm>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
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
    if (over_ || turnEnded_) {
        return;
    }
    if (onTurnEnd) {
        onTurnEnd(current_);
    }
    if (!passTurns_) {
        turnEnded_ = true;
        return;
    }
    if (endIfStalemate()) {
        return;
    }
    const auto seats = static_cast<std::size_t>(gm_.playerObjects.size());
    std::vector<bool> inPlay(seats);
    for (std::size_t s = 0; s < seats; ++s) {
        inPlay[s] = !hasFinished(static_cast<int>(s));
    }
    const int next = board::rules::nextActiveSeat(current_, inPlay).value_or(current_);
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
    std::vector<board::rules::SeatStanding> playing;
    for (int s = 0; s < seats; ++s) {
        if (hasFinished(s)) {
            continue;
        }
        board::rules::SeatStanding standing{s, {}};
        const auto& pawns = gm_.playerObjects[static_cast<std::size_t>(s)]->pawns;
        for (std::size_t k = 0; k < standing.positions.size(); ++k) {
            standing.positions[k] = pawns[k]->currentPosition;
        }
        playing.push_back(standing);
    }
    const std::vector<int> ranked = board::rules::rankStuckSeats(std::move(playing));
    finishingOrder_.insert(finishingOrder_.end(), ranked.begin(), ranked.end());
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
