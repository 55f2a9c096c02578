// Back into a running match: the board built from the server's snapshot instead of the match's
// start.

#include <algorithm>

#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/MatchSeating.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MatchSnapshot.h"
#include "state/StaticGameVariablesController.h"

namespace ludo {

// The entry fee was paid when the match began, before this phone dropped out: it is not taken
// again, and the prize of the place this phone earns is paid as in any match.
void MatchSeating::setupRejoinedMatch() {
    // Takes the snapshot out of the game manager, so that the next setupMatch starts a fresh
    // match, while this local pointer keeps the data alive until the method returns.
    const std::shared_ptr<const MatchSnapshot> snapshot = std::move(flow_.gm_.rejoinSnapshot);
    flow_.gm_.rejoinSnapshot.reset();
    flow_.requiredToStart = static_cast<int>(snapshot->seats.size());
    applyColours(flow_.app().random().range(0, 4));
    // A negative stake marks the fee as refused and is recorded as 0, so it cannot raise the
    // result when the fee is subtracted from the prize.
    flow_.entryFeeRefused_ = flow_.gm_.payoutCoins < 0;
    flow_.entryFeeCharged_ = flow_.entryFeeRefused_ ? 0 : flow_.gm_.payoutCoins;
    if (auto* pictures = flow_.app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        flow_.emojiSprites = pictures->emoji;
    }
    platform::RealtimeClient* client = flow_.realtime();
    flow_.myId = client != nullptr ? client->nickName() : std::string();
    // The same building and seating as at a fresh start, so the sorted ids give this phone the
    // same participant indexes as before it dropped out.
    buildParticipants();
    flow_.ActivePlayersInRoom = static_cast<int>(flow_.playerObjects.size());
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    flow_.ActiveRoomName = room ? room->name : std::string();
    flow_.log("Rejoined " + flow_.ActiveRoomName);
    assignPositions();
    flow_.gm_.playerObjects = flow_.playerObjects;
    setPrizes();
    // Must follow assignPositions: the participants have no pawns to place until seatAt has given
    // them their position's set.
    restoreBoard(*snapshot);
    showHomeLocks();
    // A turn that names no participant falls back to 0.
    flow_.currentPlayerIndex_ = flow_.participant(snapshot->turn) != nullptr ? snapshot->turn : 0;
    flow_.gm_.currentPlayer =
        flow_.playerObjects.empty() ? nullptr : flow_.playerObjects[flow_.currentIndex()];
    // Goes straight to Playing, since the match is already under way and there is no start barrier
    // to wait at.
    flow_.enter(GameGUIController::Phase::Playing);
    // Seats whose player is away show it; the others' departures and places follow.
    for (int seat = 0; seat < static_cast<int>(snapshot->seats.size()); ++seat) {
        const MatchSnapshot::Seat& s = snapshot->seats[static_cast<std::size_t>(seat)];
        // Seat numbers in the snapshot need not equal participant indexes here, so each seat is
        // looked up by its id.
        const int index = flow_.GetPlayerPosition(s.id);
        if (s.left) {
            flow_.setPlayerDisconnected(index);
        }
    }
    // These numbers are seats, not participant indexes, and are turned into ids first. They are
    // replayed in the snapshot's order because a place is read from the order of playersFinished.
    for (const int seat : snapshot->finished) {
        const std::string& id = snapshot->seats[static_cast<std::size_t>(seat)].id;
        flow_.SetFinishGame(id, false);
    }
    flow_.CheckPlayersIfShouldFinishGame();
    // The departures and places just replayed may have ended the match; no turn must be started
    // then.
    if (flow_.phase_ != GameGUIController::Phase::Playing) {
        return;
    }
    if (flow_.board_.controller != nullptr) {
        flow_.board_.controller->showBanner(flow_.translate("Core", "Reconnecting to your match…"));
    }
    flow_.SetTurn();
    // The die this seat rolled before it dropped still owes its move.
    if (snapshot->die > 0 && flow_.currentPlayerIndex_ == flow_.myIndex &&
        flow_.board_.controller != nullptr) {
        flow_.board_.controller->HighlightPawnsToMove(1, snapshot->die);
    }
}

void MatchSeating::restoreBoard(const MatchSnapshot& snapshot) {
    if (flow_.board_.controller != nullptr) {
        // The bot cursor and the count of sixes belong to the whole board, so they are restored
        // once, outside the loop over seats.
        flow_.board_.controller->botCounter = snapshot.botCursor;
        flow_.board_.controller->SixStepsCount = snapshot.sixes;
    }
    for (const MatchSnapshot::Seat& seat : snapshot.seats) {
        PlayerObject* player = flow_.participantById(seat.id);
        if (player == nullptr) {
            flow_.log("Rejoin: no participant " + seat.id);
            continue;
        }
        player->canEnterHome = seat.canEnterHome;
        player->finishedPawns = seat.home;
        for (std::size_t p = 0; p < seat.pawns.size(); ++p) {
            LudoPawnController* pawn = player->pawns[p];
            if (pawn == nullptr) {
                continue;
            }
            // Placing comes first because it settles currentPosition, which the next test reads. A
            // pawn with a negative position stands on no path square and is registered on none;
            // the others must be added to their square so that it knows who stands there.
            pawn->PlaceAt(seat.pawns[p]);
            if (pawn->currentPosition >= 0) {
                pawn->path[static_cast<std::size_t>(pawn->currentPosition)]->AddPawn(pawn);
            }
        }
        // A separate pass, so that both pawns of a joint are already placed when they are joined.
        for (std::size_t p = 0; p < seat.partners.size(); ++p) {
            // With partners 1, 0, -1, -1, pawn 0 forms the joint with pawn 1; pawn 1 is skipped
            // because 0 is not above 1, and -1 means no partner.
            const int partner = seat.partners[p];
            // Each joint once, from its lower pawn; both must stand on one square.
            if (partner <= static_cast<int>(p) || player->pawns[p] == nullptr ||
                player->pawns[static_cast<std::size_t>(partner)] == nullptr ||
                seat.pawns[p] != seat.pawns[static_cast<std::size_t>(partner)]) {
                continue;
            }
            LudoPawnController& lower = *player->pawns[p];
            LudoPawnController& upper = *player->pawns[static_cast<std::size_t>(partner)];
            // The leading pawn is passed first. If the partner is not marked as leading, the lower
            // pawn takes that part.
            if (seat.leads[static_cast<std::size_t>(partner)]) {
                LudoPawnController::FormJoint(upper, lower);
            } else {
                LudoPawnController::FormJoint(lower, upper);
            }
        }
    }
}

}  // namespace ludo
