// The match flow's setup: the participants in turn order, their screen positions, colours, entry
// fee, prizes and home locks.

#include "match/GameGUIController.h"

#include <algorithm>
#include <optional>

#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/Wallet.h"

namespace ludo {

void GameGUIController::setupMatch() {
    requiredToStart = gm_.type == MyGameType::Private ? 2 : gm_.requiredPlayers;
    raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    applyColours(app().random().range(0, 4));
    chargeEntryFee();
    currentPlayerIndex_ = 0;
    if (auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        emojiSprites = pictures->emoji;
    }
    platform::RealtimeClient* client = realtime();
    myId = client != nullptr ? client->nickName() : std::string();
    buildParticipants();

    for (const auto& p : playerObjects) {
        log(p->id);
    }
    ActivePlayersInRoom = static_cast<int>(playerObjects.size());
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    ActiveRoomName = room ? room->name : std::string();
    log("ActiveRoomName: " + ActiveRoomName);

    assignPositions();
    currentPlayerIndex_ = gm_.firstPlayerInGame;
    if (participant(currentPlayerIndex_) == nullptr) {
        log("First player " + std::to_string(currentPlayerIndex_) + " is no participant: 0 starts");
        currentPlayerIndex_ = 0;
    }
    gm_.currentPlayer = playerObjects.empty() ? nullptr : playerObjects[currentIndex()];
    gm_.playerObjects = playerObjects;
    setPrizes();
    showHomeLocks();
    countBotsAndAbsentHumans();
    CheckPlayersIfShouldFinishGame();
    if (phase_ == Phase::SettingUp) {
        enter(Phase::AtBarrier);
        waitForPlayersToStart();
    }
}

void GameGUIController::applyColours(int r) {
    colourDraw = r;
    // Colours of screen positions 0..3 for each draw, and the board turned to match.
    const std::array<std::array<const platform::Color*, 4>, 4> table{{
        {&colorYellow, &colorGreen, &colorRed, &colorBlue},
        {&colorBlue, &colorYellow, &colorGreen, &colorRed},
        {&colorRed, &colorBlue, &colorYellow, &colorGreen},
        {&colorGreen, &colorRed, &colorBlue, &colorYellow},
    }};
    const auto& colours = table[static_cast<std::size_t>(r)];
    ludoBoard.setRotation(-90.0F * static_cast<float>(r));
    for (std::size_t i = 0; i < kPositions; ++i) {
        diceBackgrounds[i]->setColor(*colours[i]);
        for (std::size_t j = 0; j < playersPawnsColors[i].objectsArray.size(); ++j) {
            playersPawnsColors[i].objectsArray[j]->setColor(*colours[i]);
            if (j < playersPawnsMultiple[i].objectsArray.size()) {
                playersPawnsMultiple[i].objectsArray[j]->setColor(*colours[i]);
            }
        }
    }
}

void GameGUIController::chargeEntryFee() {
    MyPlayerData* data = gm_.myPlayerData.get();
    if (gm_.offlineMode || data == nullptr || !data->data) {
        // A match only this device saw cannot be paid by the server: practice.
        entryFeeRefused_ = true;
        log("Practice match: no coins at stake");
        return;
    }
    // The server's referee takes the fee as the match starts and pays the places when it is
    // over; the game only says what is at stake and follows the balance the server answers.
    const int fee = gm_.payoutCoins;
    entryFeeRefused_ = !Wallet(app()).canAfford(fee);
    if (entryFeeRefused_) {
        log("Entry fee " + std::to_string(fee) + " not covered by " +
            std::to_string(Wallet(app()).balance()) + " coins; this match pays no prize");
    } else {
        entryFeeCharged_ = fee;
    }
}

void GameGUIController::buildParticipants() {
    avatars.clear();
    names.clear();
    PlayersIDs.clear();
    avatars.push_back(gm_.avatarMy);
    names.push_back(gm_.nameMy.value_or(""));
    PlayersIDs.push_back(myId);
    for (std::size_t slot = 0; slot < gm_.opponentsIDs.size(); ++slot) {
        const auto& id = gm_.opponentsIDs[slot];
        if (!id || id->empty()) {
            continue;
        }
        PlayersIDs.push_back(*id);
        names.push_back(slot < gm_.opponentsNames.size() ? gm_.opponentsNames[slot].value_or("")
                                                         : std::string());
        avatars.push_back(slot < gm_.opponentsAvatars.size() ? gm_.opponentsAvatars[slot]
                                                             : platform::Picture{});
    }
    playerObjects.clear();
    for (std::size_t i = 0; i < PlayersIDs.size(); ++i) {
        playerObjects.push_back(PlayerObject::Create(names[i], PlayersIDs[i], avatars[i]));
    }
    // Byte order: every phone sorts the same way whatever its language.
    std::stable_sort(playerObjects.begin(), playerObjects.end(),
                     [](const PlayerPtr& a, const PlayerPtr& b) { return a->id < b->id; });
}

// Board position of each participant. Pawn paths are tied to board positions, so every phone
// must place the participants with the same spacing round the board (rotated so that the local
// player is at the bottom); otherwise one phone's capture is another phone's miss. Two
// participants sit face to face or side by side; three or four sit in turn order.

void GameGUIController::assignPositions() {
    const int count = static_cast<int>(playerObjects.size());
    const bool two = count == 2;
    const bool diagonal = two && SecondPlayerOnDiagonal;
    myIndex = 0;
    for (int p = 0; p < count; ++p) {
        if (playerObjects[static_cast<std::size_t>(p)]->id == myId) {
            myIndex = p;
            break;
        }
    }
    gm_.myPlayerIndex = myIndex;

    std::array<bool, kPositions> used{};
    std::vector<std::pair<int, int>> seats;  // participant, position
    for (int k = 0; k < count && k < kPositions; ++k) {
        const int p = (myIndex + k) % count;
        const int s = diagonal ? (2 * k) % kPositions : (p - myIndex + kPositions) % kPositions;
        used[static_cast<std::size_t>(s)] = true;
        seats.emplace_back(p, s);
    }
    // A two-player layout shows only the two seats in play: no panel, die or pawns elsewhere.
    for (int s = 0; s < kPositions && two; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (used[i]) {
            continue;
        }
        Players[i]->object().setActive(false);
        if (PlayersDices[i] != nullptr) {
            PlayersDices[i]->object().setActive(false);
        }
        for (platform::UiObject* pawn : PlayersPawns[i].objectsArray) {
            pawn->setActive(false);
        }
    }
    // Pawns of a position nobody sits at belong to no participant.
    for (int s = 0; s < kPositions; ++s) {
        if (!used[static_cast<std::size_t>(s)]) {
            for (LudoPawnController* pawn : board_.pawns[static_cast<std::size_t>(s)]) {
                pawn->setPlayerIndex(-1);
                pawn->object().setActive(false);
            }
        }
    }
    ActivePlayers.clear();
    panels_.assign(static_cast<std::size_t>(count), nullptr);
    for (std::size_t k = 0; k < seats.size(); ++k) {
        seatAt(seats[k].first, seats[k].second, static_cast<int>(k));
    }
}

void GameGUIController::seatAt(int p, int s, int visit) {
    PlayerObject& player = *playerObjects[static_cast<std::size_t>(p)];
    const auto pos = static_cast<std::size_t>(s);
    player.timer = PlayersTimers[pos];
    player.ChatBubble = PlayersChatBubbles[pos];
    player.ChatBubbleText = PlayersChatBubblesText[pos];
    player.ChatbubbleImage = PlayersChatBubblesImage[pos];
    player.dice = PlayersDices[pos];
    player.pawns = board_.pawns[pos];
    for (LudoPawnController* pawn : player.pawns) {
        pawn->setPlayerIndex(p);
    }
    player.homeLockObjects = HomeLockObjects[pos];
    if (visit > 0) {
        platform::UiObject* button = PlayersAvatarsButton[pos];
        button->clearClickListeners();
        const std::string id = player.id;
        button->addClickListener([this, id] { ButtonClick(id); });
    }
    PlayerAvatarController* panel = Players[pos];
    ActivePlayers.push_back(panel);
    panels_[static_cast<std::size_t>(p)] = panel;
    player.AvatarObject = &panel->object();
    panel->Name.setText(player.name);
    if (player.avatar) {
        panel->Avatar.setPicture(player.avatar);
    }
}

void GameGUIController::setPrizes() {
    const board::rules::Prizes prizes =
        board::rules::prizesFor(ActivePlayersInRoom, gm_.payoutCoins);
    firstPlacePrize = prizes.first;
    secondPlacePrize = prizes.second;
    firstPrizeText.setText(coins::plain(firstPlacePrize));
    secondPrizeText.setText(coins::plain(secondPlacePrize));
    if (secondPlacePrize == 0) {
        SecondPrizeObject.setActive(false);
        firstPrizeObject.setPosition(SecondPrizeObject.position());
    }
}

void GameGUIController::showHomeLocks() {
    const bool locked = gm_.mode == MyGameMode::Master || gm_.mode == MyGameMode::Quick;
    gm_.needToKillOpponentToEnterHome = locked;
    for (const auto& p : playerObjects) {
        if (p->homeLockObjects != nullptr) {
            p->homeLockObjects->setActive(locked);
        }
    }
}

void GameGUIController::countBotsAndAbsentHumans() {
    gm_.countReady(static_cast<int>(std::count_if(playerObjects.begin(), playerObjects.end(),
                                                  [](const auto& p) { return isBotId(p->id); })));
    platform::RealtimeClient* client = realtime();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    for (int i = 0; i < static_cast<int>(playerObjects.size()); ++i) {
        const std::string& id = playerObjects[static_cast<std::size_t>(i)]->id;
        if (isBotId(id)) {
            continue;
        }
        const bool present = room && std::any_of(room->players.begin(), room->players.end(),
                                                 [&](const platform::RealtimePlayer& rp) {
                                                     return rp.nickName == id;
                                                 });
        if (!present) {
            // Counted once: his departure lowers the count required to start. Counting him
            // ready as well would open the barrier before a slower phone has its board.
            log("Ready players: " + std::to_string(gm_.readyPlayersCount));
            setPlayerDisconnected(i);
        }
    }
}

}  // namespace ludo
