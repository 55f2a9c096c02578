// The match flow's turns: the start barrier, passing the turn between the local player, other
// phones and bots, and the turn's sound.

#include "match/GameGUIController.h"

#include <optional>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

namespace {
constexpr double kBarrierStepSeconds = 0.1;
}  // namespace

// Polls the barrier: each call books one check a step later, and that check starts the match,
// books the next one by calling this again, or stops. setupMatch enters AtBarrier before the first
// call, because a check in another phase ends the polling.
void GameGUIController::waitForPlayersToStart() {
    log("Waiting for players " + std::to_string(gm_.readyPlayersCount) + " - " +
        std::to_string(requiredToStart));
    Invoke("waitForPlayersToStart", kBarrierStepSeconds, [this]() {
        if (phase_ != Phase::AtBarrier) {
            return;
        }
        if (gm_.readyPlayersCount >= requiredToStart) {
            // The phase changes first, since SetTurn refuses to run in any phase but Playing.
            enter(Phase::Playing);
            SetTurn();
            return;
        }
        waitForPlayersToStart();
    });
}

void GameGUIController::SetTurn() {
    log("SET TURN CALLED");
    if (playerObjects.empty()) {
        return;
    }
    if (phase_ != Phase::Playing) {
        log(std::string("Refused SetTurn: the match is ") + phaseName(phase_));
        return;
    }
    // Moves received for the last turn are still being played here: the next turn begins after
    // them, as it did on the phone that played them.
    if (board_.controller != nullptr && board_.controller->remoteMovesPending()) {
        // One callback is enough: further calls while the flag is set just return. HeldTurnEvents
        // reads the same flag and holds incoming events meanwhile.
        if (!turnStartWaiting_) {
            turnStartWaiting_ = true;
            board_.controller->afterRemoteMoves([this]() {
                // Cleared before the call. If more moves were pending by then, a flag still set
                // would keep SetTurn from booking another callback and the turn would not start.
                turnStartWaiting_ = false;
                SetTurn();
            });
        }
        return;
    }
    startCurrentTurn();
}

// Relies on currentPlayerIndex_ naming a participant: SetTurn has ruled out an empty list, and
// current is used below without a null check.
void GameGUIController::startCurrentTurn() {
    for (const auto& p : playerObjects) {
        if (p->dice != nullptr) {
            p->dice->EnableDiceShadow();
        }
    }
    PlayerObject* current = participant(currentPlayerIndex_);
    if (current->dice != nullptr) {
        current->dice->DisableDiceShadow();
    }
    gm_.currentPlayer = playerObjects[currentIndex()];
    // Asked before the turn is announced, so a match that ends here starts no timer and releases
    // no held events.
    if (end_->endIfNobodyCanMove()) {
        return;
    }
    if (onTurnStart) {
        onTurnStart(currentPlayerIndex_);
    }
    if (current->id == myId) {
        SetMyTurn();
    } else if (current->isBot) {
        BotTurn();
    } else {
        SetOpponentTurn();
    }
    // Comes last, when the turn is set up. A released event may pass the turn and lead back here;
    // the inner release then returns at once and the outer loop goes on in order. During a bot's
    // turn nothing is released.
    held_->releaseHeldEvents();
}

void GameGUIController::SetMyTurn() {
    if (gm_.miniGame != nullptr) {
        gm_.miniGame->setMyTurn();
    }
    StartTimer();
}

void GameGUIController::SetOpponentTurn() {
    log("Opponent turn");
    engine().playSound(oppoTurnSource);
    StartTimer();
}

void GameGUIController::BotTurn() {
    engine().playSound(oppoTurnSource);
    log("Bot Turn");
    StartTimer();
    if (gm_.miniGame != nullptr) {
        gm_.miniGame->BotTurn(true);
    }
}

// Passes the turn on from the given seat, which need not be the current one, to the seat
// nextActiveSeat picks among the active participants.
void GameGUIController::setCurrentPlayerIndex(int from) {
    const int count = static_cast<int>(playerObjects.size());
    if (count == 0) {
        return;
    }
    std::vector<bool> inPlay(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        inPlay[static_cast<std::size_t>(i)] = isActive(i);
    }
    const std::optional<int> next = board::rules::nextActiveSeat(from, inPlay);
    if (!next) {
        log("No active participant to pass the turn to");
    }
    // With no active seat the turn stays at from, wrapped into range: with 4 participants, -1
    // becomes (-1 + 4) % 4 = 3, and 5 becomes 1.
    currentPlayerIndex_ = next.value_or(((from % count) + count) % count);
    gm_.currentPlayer = playerObjects[currentIndex()];
}

void GameGUIController::SendFinishTurn() {
    if (phase_ == Phase::Results || ActivePlayersInRoom < 2) {
        return;
    }
    // A bot's turn is passed on locally and no event is raised for it.
    if (gm_.currentPlayer != nullptr && gm_.currentPlayer->isBot) {
        BotDelay();
        return;
    }
    // The event carries the seat that hands the turn over, not the next one; onNextPlayerTurn
    // works out the successor with the same setCurrentPlayerIndex.
    raise(eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(myIndex));
    log("PLAYER BEFORE: " + std::to_string(currentPlayerIndex_));
    setCurrentPlayerIndex(myIndex);
    log("PLAYER AFTER: " + std::to_string(currentPlayerIndex_) +
        " isbot: " + (gm_.currentPlayer->isBot ? "True" : "False"));
    SetTurn();
    if (gm_.miniGame != nullptr) {
        gm_.miniGame->setOpponentTurn();
    }
}

// Adds no wait of its own: the turn moves on from the bot's seat at once.
void GameGUIController::BotDelay() {
    if (phase_ == Phase::Results) {
        return;
    }
    setCurrentPlayerIndex(currentPlayerIndex_);
    SetTurn();
}

void GameGUIController::PlayMyTurnSound() {
    engine().playSound(myTurnSource);
}

void GameGUIController::onNextPlayerTurn(const platform::EventContent& content, int senderSeat) {
    const auto index = parseNextPlayerTurn(content);
    if (!index) {
        log("Refused NextPlayerTurn: bad content");
        return;
    }
    const int v = *index;
    if (participant(v) == nullptr) {
        log("Refused NextPlayerTurn: no participant " + std::to_string(v));
        return;
    }
    // A phone can hand on only its own seat's turn: index 2 is accepted from seat 2 and refused
    // from seat 1.
    if (senderSeat != v) {
        log("Refused NextPlayerTurn from a phone not holding seat " + std::to_string(v));
        return;
    }
    // A participant who has just finished on his own move still hands his turn on: his
    // FinishedGame arrives first and clears his Active flag.
    const PlayerAvatarController* panel = panelOf(v);
    const bool playing = panel != nullptr && (panel->Active || panel->finished);
    // Once a turn has moved to another seat, a repeated event from the old seat no longer matches
    // currentPlayerIndex_ and is dropped, so the turn is not passed twice.
    if (!playing || v != currentPlayerIndex_ || phase_ != Phase::Playing) {
        log("Ignored NextPlayerTurn from " + std::to_string(v));
        return;
    }
    setCurrentPlayerIndex(v);
    SetTurn();
}

// HeldTurnEvents keeps events back while this is true. A bot that is no longer active does not
// count, so it cannot hold them up.
bool GameGUIController::botTurnInProgress() const {
    const PlayerObject* current = participant(currentPlayerIndex_);
    return current != nullptr && current->isBot && isActive(currentPlayerIndex_);
}

}  // namespace ludo
