// The match flow's end: finishes and the places they take, departures, the end-of-match rule, a
// match nobody can move in, the payout, and leaving.

#include "match/MatchEnd.h"

#include <algorithm>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

void MatchEnd::onFinishedGame(const platform::EventContent& content, int senderSeat) {
    const auto id = parseFinishedGame(content);
    if (!id) {
        flow_.log("Refused FinishedGame: bad content");
        return;
    }
    const int index = flow_.GetPlayerPosition(*id);
    if (index >= 0 && index != senderSeat) {
        flow_.log("Refused FinishedGame for " + *id + " from a phone not holding seat " +
                  std::to_string(index));
        return;
    }
    // Left the room meanwhile: the departure has taken him out of play already.
    if (const PlayerAvatarController* panel = flow_.panelOf(index);
        panel != nullptr && !panel->Active && !panel->finished) {
        flow_.log("Dropped finish of " + *id + ": he has left");
        return;
    }
    SetFinishGame(*id, false);
}

void MatchEnd::SetFinishGame(const std::string& id, bool me) {
    if (me && flow_.iFinished) {
        return;
    }
    const int index = flow_.GetPlayerPosition(id);
    PlayerAvatarController* panel = flow_.panelOf(index);
    // An id that names nobody (an old message), or a participant placed already, changes
    // nothing: counting it would end the match early on this phone only.
    if (panel == nullptr) {
        flow_.log("Refused finish of unknown participant " + id);
        return;
    }
    if (panel->finished && !me) {
        flow_.log("Participant already placed: " + id);
        return;
    }
    flow_.log("SET FINISH");
    --flow_.ActivePlayersInRoom;
    const GameGUIController::PlayerPtr player =
        flow_.playerObjects[static_cast<std::size_t>(index)];
    flow_.playersFinished.push_back(player);
    const int place = static_cast<int>(flow_.playersFinished.size());
    panel->Name.setText("");
    panel->Active = false;
    panel->finished = true;
    if (player->dice != nullptr) {
        player->dice->object().setActive(false);
    }
    if (place == 1) {
        panel->Crown.setActive(true);
        panel->Crown.playAnimation("CrownShow");
    }
    if (flow_.phase_ == GameGUIController::Phase::ClosingStuckMatch) {
        if (me) {
            flow_.setKeepAliveLong();
            flow_.iFinished = true;
            payout(place);
        }
        panel->setPositionSprite(place);
        return;
    }
    if (!me) {
        if (flow_.gm_.currentPlayer != nullptr && flow_.gm_.currentPlayer->isBot) {
            flow_.SendFinishTurn();
        }
    } else {
        flow_.setKeepAliveLong();
        flow_.iFinished = true;
        if (flow_.ActivePlayersInRoom >= 0) {
            flow_.raise(eventCode(EnumRoomlink::FinishedGame), encodeFinishedGame(flow_.myId));
            flow_.log("set finish call finish turn");
            flow_.SendFinishTurn();
        }
        payout(place);
    }
    panel->setPositionSprite(place);
    // A bot's finish ends its turn even when no turn is passed on (one left in play).
    if (!flow_.botTurnInProgress()) {
        flow_.held_->releaseHeldEvents();
    }
    CheckPlayersIfShouldFinishGame();
}

void MatchEnd::payout(int place) {
    if (place == 1) {
        flow_.engine().playSound(flow_.WinSound);
    }
    if (place > 2) {
        return;
    }
    if (flow_.entryFeeRefused_) {
        flow_.log("No prize for place " + std::to_string(place) +
                  (flow_.gm_.offlineMode ? ": a practice match" : ": the entry fee was not paid"));
        return;
    }
    // The server pays the place from its referee's finishing order; the results show the prize
    // and the counter follows the balance the server then holds.
    flow_.prizeWon_ = place == 1 ? flow_.firstPlacePrize : flow_.secondPlacePrize;
    Wallet(flow_.app()).refresh(nullptr);
}

void MatchEnd::CheckPlayersIfShouldFinishGame() {
    if (flow_.phase_ == GameGUIController::Phase::Results) {
        return;
    }
    const int a = flow_.ActivePlayersInRoom;
    if (a == 1) {
        if (!flow_.iFinished) {
            StopAndFinishGame();
        } else if (CheckIfOtherPlayerIsBot()) {
            AddBotToListOfWinners();
            StopAndFinishGame();
        }
    } else if (a == 0) {
        StopAndFinishGame();
    } else if (a >= 2 && flow_.iFinished) {
        flow_.TIPButtonObject.setActive(true);
    }
}

// Every phone shares the board, so every phone reaches this at the same turn and ranks alike:
// pawns home, then progress along the path, then turn order.

// Every phone shares the board, so every phone reaches this at the same turn and ranks alike:
// pawns home, then progress along the path, then turn order.
bool MatchEnd::endIfNobodyCanMove() {
    if (flow_.phase_ != GameGUIController::Phase::Playing || flow_.board_.controller == nullptr) {
        return false;
    }
    std::vector<board::rules::SeatStanding> playing;
    for (std::size_t i = 0; i < flow_.playerObjects.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!flow_.isActive(index)) {
            continue;
        }
        if (flow_.board_.controller->CanSeatEverMove(index)) {
            return false;
        }
        board::rules::SeatStanding standing{index, {}};
        for (std::size_t k = 0; k < standing.positions.size(); ++k) {
            const LudoPawnController* pawn = flow_.playerObjects[i]->pawns[k];
            standing.positions[k] = pawn == nullptr ? -1 : pawn->currentPosition;
        }
        playing.push_back(standing);
    }
    if (playing.empty()) {
        return false;
    }
    flow_.log(
        "No participant still playing can ever move: the match ends, placed by pawns home and "
        "progress");
    flow_.StopTimers();
    // Each phone places everyone itself, so no finish is announced and the end rule waits.
    flow_.enter(GameGUIController::Phase::ClosingStuckMatch);
    for (int index : board::rules::rankStuckSeats(std::move(playing))) {
        const std::string id = flow_.playerObjects[static_cast<std::size_t>(index)]->id;
        SetFinishGame(id, id == flow_.myId);
    }
    flow_.held_->clear();
    ShowGameFinishWindow();
    return true;
}

bool MatchEnd::CheckIfOtherPlayerIsBot() {
    for (std::size_t i = 0; i < flow_.playerObjects.size(); ++i) {
        PlayerAvatarController* panel = flow_.panelOf(static_cast<int>(i));
        if (isBotId(flow_.playerObjects[i]->id) && panel != nullptr && panel->Active) {
            panel->finished = true;
            return true;
        }
    }
    return false;
}

void MatchEnd::AddBotToListOfWinners() {
    for (std::size_t i = 0; i < flow_.playerObjects.size(); ++i) {
        if (isBotId(flow_.playerObjects[i]->id) && flow_.isActive(static_cast<int>(i))) {
            flow_.playersFinished.push_back(flow_.playerObjects[i]);
        }
    }
}

void MatchEnd::StopAndFinishGame() {
    flow_.StopTimers();
    SetFinishGame(flow_.myId, true);
    ShowGameFinishWindow();
}

void MatchEnd::OnPlayerLeftRoom(const platform::RealtimePlayer& player) {
    if (flow_.phase_ == GameGUIController::Phase::SettingUp) {
        return;
    }
    // After the events he sent before leaving, which wait for their turn; at the barrier at once,
    // since a departure can be what opens it.
    if (!flow_.held_->empty() && flow_.phase_ != GameGUIController::Phase::AtBarrier) {
        flow_.log("Held departure of " + player.nickName);
        flow_.held_->holdDeparture(player);
        return;
    }
    departAfterRemoteMoves(player);
}

void MatchEnd::departAfterRemoteMoves(const platform::RealtimePlayer& player) {
    if (flow_.board_.controller != nullptr && flow_.board_.controller->remoteMovesPending()) {
        flow_.board_.controller->afterRemoteMoves([this, player]() { handleDeparture(player); });
        return;
    }
    handleDeparture(player);
}

void MatchEnd::handleDeparture(const platform::RealtimePlayer& player) {
    flow_.log("Player disconnected: " + player.nickName);
    const int index = flow_.GetPlayerPosition(player.nickName);
    if (index >= 0) {
        setPlayerDisconnected(index);
    }
    CheckPlayersIfShouldFinishGame();
}

void MatchEnd::setPlayerDisconnected(int index) {
    --flow_.requiredToStart;
    if (flow_.phase_ == GameGUIController::Phase::Results) {
        return;
    }
    PlayerAvatarController* panel = flow_.panelOf(index);
    PlayerObject* player = flow_.participant(index);
    if (panel == nullptr || player == nullptr) {
        return;
    }
    // Gone already: a second notice must not count the departure twice.
    if (!panel->Active && !panel->finished) {
        flow_.log("Participant already gone: " + player->id);
        return;
    }
    if (!panel->finished) {
        --flow_.ActivePlayersInRoom;
        tellDeparture(index);
    }
    flow_.log("Active players: " + std::to_string(flow_.ActivePlayersInRoom));
    if (index == flow_.currentPlayerIndex_ && flow_.ActivePlayersInRoom >= 2) {
        flow_.setCurrentPlayerIndex(index);
        if (flow_.phase_ == GameGUIController::Phase::Playing) {
            flow_.SetTurn();
        }
    }
    flow_.log("za petla");
    panel->PlayerLeftRoom();
    if (player->dice != nullptr) {
        player->dice->object().setActive(false);
    }
    if (!panel->finished) {
        for (LudoPawnController* pawn : player->pawns) {
            if (pawn != nullptr) {
                pawn->GoToInitPosition(false);
            }
        }
    }
}

void MatchEnd::tellDeparture(int index) {
    const GameGUIController::PlayerPtr& player =
        flow_.playerObjects[static_cast<std::size_t>(index)];
    flow_.departed_.push_back(player);
    // Absent at the start is no news on a board that has not shown him yet.
    if (flow_.phase_ != GameGUIController::Phase::SettingUp && flow_.board_.controller != nullptr) {
        flow_.board_.controller->showBanner(platform::fillPlaceholders(
            flow_.translate("Core", GameFinishWindowController::kLeftTheMatch), {player->name}));
    }
}

void MatchEnd::LeaveGame(bool finishWindow) {
    if (flow_.iFinished && !finishWindow) {
        ShowGameFinishWindow();
        return;
    }
    auto& prefs = flow_.app().preferences();
    prefs.setInt(LocalPreferences::GamesPlayed, LocalPreferences::GamesPlayedCounter(prefs) + 1);
    prefs.save();
    flow_.app().loadScene("MenuScene");
    flow_.setKeepAliveLong();
    if (auto* client = flow_.realtime()) {
        client->leaveRoom(true);
    }
    flow_.gm_.roomOwner = false;
    flow_.gm_.resetAllData();
}

void MatchEnd::TIPButton() {
    flow_.TIPObject.setActive(!flow_.TIPObject.active());
}

}  // namespace ludo
