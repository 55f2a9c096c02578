// The match flow's end: finishes and the places they take, departures, the end-of-match rule, a
// match nobody can move in, the payout, and leaving.

#include "match/GameGUIController.h"

#include <algorithm>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

void GameGUIController::FinishedGame() {
    if (gm_.currentPlayer == nullptr) {
        return;
    }
    const std::string id = gm_.currentPlayer->id;
    SetFinishGame(id, id == myId);
}

void GameGUIController::onFinishedGame(const platform::EventContent& content, int senderSeat) {
    const auto id = parseFinishedGame(content);
    if (!id) {
        log("Refused FinishedGame: bad content");
        return;
    }
    const int index = GetPlayerPosition(*id);
    if (index >= 0 && index != senderSeat) {
        log("Refused FinishedGame for " + *id + " from a phone not holding seat " +
            std::to_string(index));
        return;
    }
    // Left the room meanwhile: the departure has taken him out of play already.
    if (const PlayerAvatarController* panel = panelOf(index);
        panel != nullptr && !panel->Active && !panel->finished) {
        log("Dropped finish of " + *id + ": he has left");
        return;
    }
    SetFinishGame(*id, false);
}

int GameGUIController::GetPlayerPosition(const std::string& id) const {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        if (playerObjects[i]->id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameGUIController::SetFinishGame(const std::string& id, bool me) {
    if (me && iFinished) {
        return;
    }
    const int index = GetPlayerPosition(id);
    PlayerAvatarController* panel = panelOf(index);
    // An id that names nobody (an old message), or a participant placed already, changes
    // nothing: counting it would end the match early on this phone only.
    if (panel == nullptr) {
        log("Refused finish of unknown participant " + id);
        return;
    }
    if (panel->finished && !me) {
        log("Participant already placed: " + id);
        return;
    }
    log("SET FINISH");
    --ActivePlayersInRoom;
    const PlayerPtr player = playerObjects[static_cast<std::size_t>(index)];
    playersFinished.push_back(player);
    const int place = static_cast<int>(playersFinished.size());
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
    if (phase_ == Phase::ClosingStuckMatch) {
        if (me) {
            setKeepAliveLong();
            iFinished = true;
            payout(place);
        }
        panel->setPositionSprite(place);
        return;
    }
    if (!me) {
        if (gm_.currentPlayer != nullptr && gm_.currentPlayer->isBot) {
            SendFinishTurn();
        }
    } else {
        setKeepAliveLong();
        iFinished = true;
        if (ActivePlayersInRoom >= 0) {
            raise(eventCode(EnumRoomlink::FinishedGame), encodeFinishedGame(myId));
            log("set finish call finish turn");
            SendFinishTurn();
        }
        payout(place);
    }
    panel->setPositionSprite(place);
    // A bot's finish ends its turn even when no turn is passed on (one left in play).
    if (!botTurnInProgress()) {
        releaseHeldEvents();
    }
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::payout(int place) {
    if (place == 1) {
        engine().playSound(WinSound);
    }
    if (place > 2) {
        return;
    }
    if (entryFeeRefused_) {
        log("No prize for place " + std::to_string(place) +
            (gm_.offlineMode ? ": a practice match" : ": the entry fee was not paid"));
        return;
    }
    // The server pays the place from its referee's finishing order; the results show the prize
    // and the counter follows the balance the server then holds.
    prizeWon_ = place == 1 ? firstPlacePrize : secondPlacePrize;
    Wallet(app()).refresh(nullptr);
}

void GameGUIController::CheckPlayersIfShouldFinishGame() {
    if (phase_ == Phase::Results) {
        return;
    }
    const int a = ActivePlayersInRoom;
    if (a == 1) {
        if (!iFinished) {
            StopAndFinishGame();
        } else if (CheckIfOtherPlayerIsBot()) {
            AddBotToListOfWinners();
            StopAndFinishGame();
        }
    } else if (a == 0) {
        StopAndFinishGame();
    } else if (a >= 2 && iFinished) {
        TIPButtonObject.setActive(true);
    }
}

// Every phone shares the board, so every phone reaches this at the same turn and ranks alike:
// pawns home, then progress along the path, then turn order.

// Every phone shares the board, so every phone reaches this at the same turn and ranks alike:
// pawns home, then progress along the path, then turn order.
bool GameGUIController::endIfNobodyCanMove() {
    if (phase_ != Phase::Playing || board_.controller == nullptr) {
        return false;
    }
    std::vector<board::rules::SeatStanding> playing;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!isActive(index)) {
            continue;
        }
        if (board_.controller->CanSeatEverMove(index)) {
            return false;
        }
        board::rules::SeatStanding standing{index, {}};
        for (std::size_t k = 0; k < standing.positions.size(); ++k) {
            const LudoPawnController* pawn = playerObjects[i]->pawns[k];
            standing.positions[k] = pawn == nullptr ? -1 : pawn->currentPosition;
        }
        playing.push_back(standing);
    }
    if (playing.empty()) {
        return false;
    }
    log("No participant still playing can ever move: the match ends, placed by pawns home and "
        "progress");
    StopTimers();
    // Each phone places everyone itself, so no finish is announced and the end rule waits.
    enter(Phase::ClosingStuckMatch);
    for (int index : board::rules::rankStuckSeats(std::move(playing))) {
        const std::string id = playerObjects[static_cast<std::size_t>(index)]->id;
        SetFinishGame(id, id == myId);
    }
    held_.clear();
    ShowGameFinishWindow();
    return true;
}

bool GameGUIController::CheckIfOtherPlayerIsBot() {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        PlayerAvatarController* panel = panelOf(static_cast<int>(i));
        if (isBotId(playerObjects[i]->id) && panel != nullptr && panel->Active) {
            panel->finished = true;
            return true;
        }
    }
    return false;
}

void GameGUIController::AddBotToListOfWinners() {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        if (isBotId(playerObjects[i]->id) && isActive(static_cast<int>(i))) {
            playersFinished.push_back(playerObjects[i]);
        }
    }
}

void GameGUIController::StopAndFinishGame() {
    StopTimers();
    SetFinishGame(myId, true);
    ShowGameFinishWindow();
}

void GameGUIController::OnPlayerLeftRoom(const platform::RealtimePlayer& player) {
    if (phase_ == Phase::SettingUp) {
        return;
    }
    // After the events he sent before leaving, which wait for their turn; at the barrier at once,
    // since a departure can be what opens it.
    if (!held_.empty() && phase_ != Phase::AtBarrier) {
        log("Held departure of " + player.nickName);
        held_.push_back(HeldEvent{0, {}, -1, player});
        return;
    }
    departAfterRemoteMoves(player);
}

void GameGUIController::departAfterRemoteMoves(const platform::RealtimePlayer& player) {
    if (board_.controller != nullptr && board_.controller->remoteMovesPending()) {
        board_.controller->afterRemoteMoves([this, player]() { handleDeparture(player); });
        return;
    }
    handleDeparture(player);
}

void GameGUIController::handleDeparture(const platform::RealtimePlayer& player) {
    log("Player disconnected: " + player.nickName);
    const int index = GetPlayerPosition(player.nickName);
    if (index >= 0) {
        setPlayerDisconnected(index);
    }
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::setPlayerDisconnected(int index) {
    --requiredToStart;
    if (phase_ == Phase::Results) {
        return;
    }
    PlayerAvatarController* panel = panelOf(index);
    PlayerObject* player = participant(index);
    if (panel == nullptr || player == nullptr) {
        return;
    }
    // Gone already: a second notice must not count the departure twice.
    if (!panel->Active && !panel->finished) {
        log("Participant already gone: " + player->id);
        return;
    }
    if (!panel->finished) {
        --ActivePlayersInRoom;
        tellDeparture(index);
    }
    log("Active players: " + std::to_string(ActivePlayersInRoom));
    if (index == currentPlayerIndex_ && ActivePlayersInRoom >= 2) {
        setCurrentPlayerIndex(index);
        if (phase_ == Phase::Playing) {
            SetTurn();
        }
    }
    log("za petla");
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

void GameGUIController::tellDeparture(int index) {
    const PlayerPtr& player = playerObjects[static_cast<std::size_t>(index)];
    departed_.push_back(player);
    // Absent at the start is no news on a board that has not shown him yet.
    if (phase_ != Phase::SettingUp && board_.controller != nullptr) {
        board_.controller->showBanner(platform::fillPlaceholders(
            translate("Core", GameFinishWindowController::kLeftTheMatch), {player->name}));
    }
}

void GameGUIController::LeaveGame(bool finishWindow) {
    if (iFinished && !finishWindow) {
        ShowGameFinishWindow();
        return;
    }
    auto& prefs = app().preferences();
    prefs.setInt(LocalPreferences::GamesPlayed, LocalPreferences::GamesPlayedCounter(prefs) + 1);
    prefs.save();
    app().loadScene("MenuScene");
    setKeepAliveLong();
    if (auto* client = realtime()) {
        client->leaveRoom(true);
    }
    gm_.roomOwner = false;
    gm_.resetAllData();
}

void GameGUIController::TIPButton() {
    TIPObject.setActive(!TIPObject.active());
}

}  // namespace ludo
