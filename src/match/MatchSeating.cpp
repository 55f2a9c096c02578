// The match flow's setup: the participants in turn order, their screen positions, colours, entry
// fee, prizes and home locks; then the start barrier.

#include "match/MatchSeating.h"

#include <algorithm>
#include <optional>

#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/Wallet.h"

namespace ludo {

// Sets up a fresh match, or hands over to setupRejoinedMatch when a snapshot is waiting. The order
// of the steps matters: myId must be known before buildParticipants, the sorted participants
// before assignPositions, the head count before setPrizes, and the seats before showHomeLocks,
// which uses the lock objects that seatAt hands out.
void MatchSeating::setupMatch() {
    if (flow_.gm_.rejoinSnapshot) {
        setupRejoinedMatch();
        return;
    }
    // A private match can start with two players; other types wait for the number the game manager
    // asks for.
    flow_.requiredToStart = flow_.gm_.type == MyGameType::Private ? 2 : flow_.gm_.requiredPlayers;
    flow_.raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    applyColours(flow_.app().random().range(0, 4));
    chargeEntryFee();
    flow_.currentPlayerIndex_ = 0;
    if (auto* pictures = flow_.app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        flow_.emojiSprites = pictures->emoji;
    }
    platform::RealtimeClient* client = flow_.realtime();
    // The nickname serves as the local player's id. buildParticipants lists the local player under
    // it and assignPositions finds them again by it, so it has to be set before both.
    flow_.myId = client != nullptr ? client->nickName() : std::string();
    buildParticipants();

    for (const auto& p : flow_.playerObjects) {
        flow_.log(p->id);
    }
    flow_.ActivePlayersInRoom = static_cast<int>(flow_.playerObjects.size());
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    flow_.ActiveRoomName = room ? room->name : std::string();
    flow_.log("ActiveRoomName: " + flow_.ActiveRoomName);

    assignPositions();
    flow_.currentPlayerIndex_ = flow_.gm_.firstPlayerInGame;
    // The index of the first player comes from outside this setup and may point past the
    // participants who were actually built; falling back to 0 keeps the turn on a real seat.
    if (flow_.participant(flow_.currentPlayerIndex_) == nullptr) {
        flow_.log("First player " + std::to_string(flow_.currentPlayerIndex_) +
                  " is no participant: 0 starts");
        flow_.currentPlayerIndex_ = 0;
    }
    flow_.gm_.currentPlayer =
        flow_.playerObjects.empty() ? nullptr : flow_.playerObjects[flow_.currentIndex()];
    flow_.gm_.playerObjects = flow_.playerObjects;
    setPrizes();
    showHomeLocks();
    countBotsAndAbsentHumans();
    flow_.CheckPlayersIfShouldFinishGame();
    // The check just made can already move the match on to another phase, for instance when absent
    // opponents were counted out. The barrier is entered only if setup is still the current phase.
    if (flow_.phase_ == GameGUIController::Phase::SettingUp) {
        flow_.enter(GameGUIController::Phase::AtBarrier);
        flow_.waitForPlayersToStart();
    }
}

// Dresses the board for one of four colour draws; r is a row of the table and must be 0 to 3. Each
// row is the one before it shifted by one position, so yellow lands on position r. With r = 1 the
// local position 0 turns blue, yellow moves to position 1, and the board is rotated by -90 degrees
// to agree.
void MatchSeating::applyColours(int r) {
    flow_.colourDraw = r;
    // Colours of screen positions 0..3 for each draw, and the board turned to match.
    const std::array<std::array<const platform::Color*, 4>, 4> table{{
        {&flow_.colorYellow, &flow_.colorGreen, &flow_.colorRed, &flow_.colorBlue},
        {&flow_.colorBlue, &flow_.colorYellow, &flow_.colorGreen, &flow_.colorRed},
        {&flow_.colorRed, &flow_.colorBlue, &flow_.colorYellow, &flow_.colorGreen},
        {&flow_.colorGreen, &flow_.colorRed, &flow_.colorBlue, &flow_.colorYellow},
    }};
    const auto& colours = table[static_cast<std::size_t>(r)];
    flow_.ludoBoard.setRotation(-90.0F * static_cast<float>(r));
    for (std::size_t i = 0; i < GameGUIController::kPositions; ++i) {
        flow_.diceBackgrounds[i]->setColor(*colours[i]);
        for (std::size_t j = 0; j < flow_.playersPawnsColors[i].objectsArray.size(); ++j) {
            flow_.playersPawnsColors[i].objectsArray[j]->setColor(*colours[i]);
            // The second set of pawn images may be shorter than the first, so its length is tested
            // separately.
            if (j < flow_.playersPawnsMultiple[i].objectsArray.size()) {
                flow_.playersPawnsMultiple[i].objectsArray[j]->setColor(*colours[i]);
            }
        }
    }
}

// Decides whether coins are at stake and records the fee for the results; no balance is changed
// here. MatchEnd::myOutcome later subtracts entryFeeCharged_ from the prize, so a fee of 100 and a
// prize of 180 show as 80.
void MatchSeating::chargeEntryFee() {
    MyPlayerData* data = flow_.gm_.myPlayerData.get();
    if (flow_.gm_.offlineMode || data == nullptr || !data->data) {
        // A match only this device saw cannot be paid by the server: practice.
        flow_.entryFeeRefused_ = true;
        flow_.log("Practice match: no coins at stake");
        return;
    }
    // The server's referee takes the fee as the match starts and pays the places when it is
    // over; the game only says what is at stake and follows the balance the server answers.
    const int fee = flow_.gm_.payoutCoins;
    flow_.entryFeeRefused_ = !Wallet(flow_.app()).canAfford(fee);
    if (flow_.entryFeeRefused_) {
        flow_.log("Entry fee " + std::to_string(fee) + " not covered by " +
                  std::to_string(Wallet(flow_.app()).balance()) + " coins; this match pays no prize");
    } else {
        // Written only when the balance covers the fee; the refused branches leave this field
        // untouched.
        flow_.entryFeeCharged_ = fee;
    }
}

// Collects the local player and then the opponents into three parallel lists, and makes the
// participants from them. An index into avatars, names and PlayersIDs is not a participant index:
// those lists stay local player first, while playerObjects is sorted by id. If the local id is "b"
// and the others are "c" and "a", the lists read b, c, a but the participants a, b, c.
void MatchSeating::buildParticipants() {
    flow_.avatars.clear();
    flow_.names.clear();
    flow_.PlayersIDs.clear();
    flow_.avatars.push_back(flow_.gm_.avatarMy);
    flow_.names.push_back(flow_.gm_.nameMy.value_or(""));
    flow_.PlayersIDs.push_back(flow_.myId);
    for (std::size_t slot = 0; slot < flow_.gm_.opponentsIDs.size(); ++slot) {
        const auto& id = flow_.gm_.opponentsIDs[slot];
        // An empty slot is skipped in all three lists together, which keeps them in step.
        if (!id || id->empty()) {
            continue;
        }
        flow_.PlayersIDs.push_back(*id);
        // The opponents' names and pictures may be fewer than their ids; a missing one becomes an
        // empty name or picture, so the lists still end up equally long.
        flow_.names.push_back(slot < flow_.gm_.opponentsNames.size()
                                  ? flow_.gm_.opponentsNames[slot].value_or("")
                                  : std::string());
        flow_.avatars.push_back(slot < flow_.gm_.opponentsAvatars.size()
                                    ? flow_.gm_.opponentsAvatars[slot]
                                    : platform::Picture{});
    }
    flow_.playerObjects.clear();
    for (std::size_t i = 0; i < flow_.PlayersIDs.size(); ++i) {
        flow_.playerObjects.push_back(
            PlayerObject::Create(flow_.names[i], flow_.PlayersIDs[i], flow_.avatars[i]));
    }
    // Byte order: every phone sorts the same way whatever its language.
    std::stable_sort(flow_.playerObjects.begin(), flow_.playerObjects.end(),
                     [](const GameGUIController::PlayerPtr& a,
                        const GameGUIController::PlayerPtr& b) { return a->id < b->id; });
}

// Board position of each participant. Pawn paths are tied to board positions, so every phone
// must place the participants with the same spacing round the board (rotated so that the local
// player is at the bottom); otherwise one phone's capture is another phone's miss. Two
// participants sit face to face or side by side; three or four sit in turn order.

void MatchSeating::assignPositions() {
    const int count = static_cast<int>(flow_.playerObjects.size());
    const bool two = count == 2;
    const bool diagonal = two && flow_.SecondPlayerOnDiagonal;
    // Stays 0 if no participant carries the local id.
    flow_.myIndex = 0;
    for (int p = 0; p < count; ++p) {
        if (flow_.playerObjects[static_cast<std::size_t>(p)]->id == flow_.myId) {
            flow_.myIndex = p;
            break;
        }
    }
    flow_.gm_.myPlayerIndex = flow_.myIndex;

    std::array<bool, GameGUIController::kPositions> used{};
    std::vector<std::pair<int, int>> seats;  // participant, position
    for (int k = 0; k < count && k < GameGUIController::kPositions; ++k) {
        // Walks round the turn order starting from the local player, so k = 0 is the local player
        // and gets position 0 under either formula.
        const int p = (flow_.myIndex + k) % count;
        // Face to face, k = 0 and 1 give positions 0 and 2. Otherwise the position is the distance
        // in turn order, taken modulo four: with three participants and myIndex 1, participant 1
        // sits at 0, participant 2 at 1 and participant 0 at (0 - 1 + 4) % 4 = 3. The free
        // position is then 2, not 3, which is what keeps the spacing equal on each phone.
        const int s = diagonal ? (2 * k) % GameGUIController::kPositions
                               : (p - flow_.myIndex + GameGUIController::kPositions) %
                                     GameGUIController::kPositions;
        used[static_cast<std::size_t>(s)] = true;
        seats.emplace_back(p, s);
    }
    // A two-player layout shows only the two seats in play: no panel, die or pawns elsewhere.
    for (int s = 0; s < GameGUIController::kPositions && two; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (used[i]) {
            continue;
        }
        flow_.Players[i]->object().setActive(false);
        if (flow_.PlayersDices[i] != nullptr) {
            flow_.PlayersDices[i]->object().setActive(false);
        }
        for (platform::UiObject* pawn : flow_.PlayersPawns[i].objectsArray) {
            pawn->setActive(false);
        }
    }
    // Pawns of a position nobody sits at belong to no participant.
    for (int s = 0; s < GameGUIController::kPositions; ++s) {
        if (!used[static_cast<std::size_t>(s)]) {
            for (LudoPawnController* pawn : flow_.board_.pawns[static_cast<std::size_t>(s)]) {
                // The index -1 matches no participant, so a pawn left on the board object cannot
                // be taken for somebody's.
                pawn->setPlayerIndex(-1);
                pawn->object().setActive(false);
            }
        }
    }
    flow_.ActivePlayers.clear();
    // Two orders live side by side: panels_ is indexed by participant, while ActivePlayers follows
    // the seating walk, local player first. The panels are sized up front because seatAt fills
    // them by participant index, not in sequence.
    flow_.panels_.assign(static_cast<std::size_t>(count), nullptr);
    for (std::size_t k = 0; k < seats.size(); ++k) {
        seatAt(seats[k].first, seats[k].second, static_cast<int>(k));
    }
}

// Ties participant p to what belongs to screen position s: timer, chat bubble, die, pawns, home
// lock and panel. The pawns are told the participant's index, not the position, since turns are
// counted by participant. The visit number is the step of the seating walk; 0 is the local player.
void MatchSeating::seatAt(int p, int s, int visit) {
    PlayerObject& player = *flow_.playerObjects[static_cast<std::size_t>(p)];
    const auto pos = static_cast<std::size_t>(s);
    player.timer = flow_.PlayersTimers[pos];
    player.ChatBubble = flow_.PlayersChatBubbles[pos];
    player.ChatBubbleText = flow_.PlayersChatBubblesText[pos];
    player.ChatbubbleImage = flow_.PlayersChatBubblesImage[pos];
    player.dice = flow_.PlayersDices[pos];
    player.pawns = flow_.board_.pawns[pos];
    for (LudoPawnController* pawn : player.pawns) {
        pawn->setPlayerIndex(p);
    }
    player.homeLockObjects = flow_.HomeLockObjects[pos];
    // Only opponents' avatars get the click handler set here.
    if (visit > 0) {
        platform::UiObject* button = flow_.PlayersAvatarsButton[pos];
        // Old listeners go first, so that seating again does not leave one click answered twice.
        button->clearClickListeners();
        // The id is copied into the handler, which therefore does not depend on the participant
        // object still existing when the click comes.
        const std::string id = player.id;
        button->addClickListener([this, id] { flow_.ButtonClick(id); });
    }
    PlayerAvatarController* panel = flow_.Players[pos];
    flow_.ActivePlayers.push_back(panel);
    flow_.panels_[static_cast<std::size_t>(p)] = panel;
    player.AvatarObject = &panel->object();
    panel->Name.setText(player.name);
    if (player.avatar) {
        panel->Avatar.setPicture(player.avatar);
    }
}

// Splits the stake by the number of participants, so ActivePlayersInRoom must already be set.
void MatchSeating::setPrizes() {
    const board::rules::Prizes prizes =
        board::rules::prizesFor(flow_.ActivePlayersInRoom, flow_.gm_.payoutCoins);
    flow_.firstPlacePrize = prizes.first;
    flow_.secondPlacePrize = prizes.second;
    flow_.firstPrizeText.setText(coins::plain(flow_.firstPlacePrize));
    flow_.secondPrizeText.setText(coins::plain(flow_.secondPlacePrize));
    // With no second prize its object is hidden and the first prize moves into its place, so no
    // gap is left.
    if (flow_.secondPlacePrize == 0) {
        flow_.SecondPrizeObject.setActive(false);
        flow_.firstPrizeObject.setPosition(flow_.SecondPrizeObject.position());
    }
}

// Master and Quick share one rule: a capture is needed before a player's pawns may enter home. The
// flag and the lock pictures are set from the same value so that they agree.
void MatchSeating::showHomeLocks() {
    const bool locked = flow_.gm_.mode == MyGameMode::Master || flow_.gm_.mode == MyGameMode::Quick;
    flow_.gm_.needToKillOpponentToEnterHome = locked;
    for (const auto& p : flow_.playerObjects) {
        if (p->homeLockObjects != nullptr) {
            p->homeLockObjects->setActive(locked);
        }
    }
}

// Bots send no ready message of their own, so they are counted ready here in one go. Humans who
// are not in the room are then handed to setPlayerDisconnected, so that the barrier does not wait
// for them.
void MatchSeating::countBotsAndAbsentHumans() {
    flow_.gm_.countReady(
        static_cast<int>(std::count_if(flow_.playerObjects.begin(), flow_.playerObjects.end(),
                                       [](const auto& p) { return isBotId(p->id); })));
    platform::RealtimeClient* client = flow_.realtime();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    for (int i = 0; i < static_cast<int>(flow_.playerObjects.size()); ++i) {
        const std::string& id = flow_.playerObjects[static_cast<std::size_t>(i)]->id;
        if (isBotId(id)) {
            continue;
        }
        // Presence is a match between the participant's id and a nickname in the room, so the two
        // must be the same string. Without a current room no human counts as present.
        const bool present = room && std::any_of(room->players.begin(), room->players.end(),
                                                 [&](const platform::RealtimePlayer& rp) {
                                                     return rp.nickName == id;
                                                 });
        if (!present) {
            // Counted once: his departure lowers the count required to start. Counting him
            // ready as well would open the barrier before a slower phone has its board.
            flow_.log("Ready players: " + std::to_string(flow_.gm_.readyPlayersCount));
            flow_.setPlayerDisconnected(i);
        }
    }
}

}  // namespace ludo
