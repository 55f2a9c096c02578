// Back into a running match: the board built from the server's snapshot instead of the match's
// start, and the panels of players who dropped out and came back.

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

// The entry fee was paid when the match began, before this phone dropped out: it is not taken
// again, and the prize of the place this phone earns is paid as in any match.
void GameGUIController::setupRejoinedMatch() {
    const std::shared_ptr<const MatchSnapshot> snapshot = std::move(gm_.rejoinSnapshot);
    gm_.rejoinSnapshot.reset();
    requiredToStart = static_cast<int>(snapshot->seats.size());
    applyColours(app().random().range(0, 4));
    entryFeeRefused_ = gm_.payoutCoins < 0;
    entryFeeCharged_ = entryFeeRefused_ ? 0 : gm_.payoutCoins;
    if (auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        emojiSprites = pictures->emoji;
    }
    platform::RealtimeClient* client = realtime();
    myId = client != nullptr ? client->nickName() : std::string();
    buildParticipants();
    ActivePlayersInRoom = static_cast<int>(playerObjects.size());
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    ActiveRoomName = room ? room->name : std::string();
    log("Rejoined " + ActiveRoomName);
    assignPositions();
    gm_.playerObjects = playerObjects;
    setPrizes();
    restoreBoard(*snapshot);
    showHomeLocks();
    currentPlayerIndex_ = participant(snapshot->turn) != nullptr ? snapshot->turn : 0;
    gm_.currentPlayer = playerObjects.empty() ? nullptr : playerObjects[currentIndex()];
    enter(Phase::Playing);
    // Seats whose player is away show it; the others' departures and places follow.
    for (int seat = 0; seat < static_cast<int>(snapshot->seats.size()); ++seat) {
        const MatchSnapshot::Seat& s = snapshot->seats[static_cast<std::size_t>(seat)];
        const int index = GetPlayerPosition(s.id);
        if (s.left) {
            setPlayerDisconnected(index);
        }
    }
    for (const int seat : snapshot->finished) {
        const std::string& id = snapshot->seats[static_cast<std::size_t>(seat)].id;
        SetFinishGame(id, false);
    }
    CheckPlayersIfShouldFinishGame();
    if (phase_ != Phase::Playing) {
        return;
    }
    if (board_.controller != nullptr) {
        board_.controller->showBanner(translate("Core", "Reconnecting to your match…"));
    }
    SetTurn();
    // The die this seat rolled before it dropped still owes its move.
    if (snapshot->die > 0 && currentPlayerIndex_ == myIndex && board_.controller != nullptr) {
        board_.controller->HighlightPawnsToMove(1, snapshot->die);
    }
}

void GameGUIController::restoreBoard(const MatchSnapshot& snapshot) {
    if (board_.controller != nullptr) {
        board_.controller->botCounter = snapshot.botCursor;
        board_.controller->SixStepsCount = snapshot.sixes;
    }
    for (const MatchSnapshot::Seat& seat : snapshot.seats) {
        PlayerObject* player = participantById(seat.id);
        if (player == nullptr) {
            log("Rejoin: no participant " + seat.id);
            continue;
        }
        player->canEnterHome = seat.canEnterHome;
        player->finishedPawns = seat.home;
        for (std::size_t p = 0; p < seat.pawns.size(); ++p) {
            LudoPawnController* pawn = player->pawns[p];
            if (pawn == nullptr) {
                continue;
            }
            pawn->PlaceAt(seat.pawns[p]);
            if (pawn->currentPosition >= 0) {
                pawn->path[static_cast<std::size_t>(pawn->currentPosition)]->AddPawn(pawn);
            }
        }
        for (std::size_t p = 0; p < seat.partners.size(); ++p) {
            const int partner = seat.partners[p];
            // Each joint once, from its lower pawn; both must stand on one square.
            if (partner <= static_cast<int>(p) || player->pawns[p] == nullptr ||
                player->pawns[static_cast<std::size_t>(partner)] == nullptr ||
                seat.pawns[p] != seat.pawns[static_cast<std::size_t>(partner)]) {
                continue;
            }
            LudoPawnController& lower = *player->pawns[p];
            LudoPawnController& upper = *player->pawns[static_cast<std::size_t>(partner)];
            if (seat.leads[static_cast<std::size_t>(partner)]) {
                LudoPawnController::FormJoint(upper, lower);
            } else {
                LudoPawnController::FormJoint(lower, upper);
            }
        }
    }
}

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
