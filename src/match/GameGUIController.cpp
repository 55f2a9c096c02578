/*
 * Runs one match on one phone: it seats the participants, takes the fee, waits until enough are
 * ready, passes the turn round, ranks the finishers and opens the results window. Start or
 * OnJoinedRoom leads to setupMatch, then to the start barrier, then to SetTurn. After that, turns
 * move through SendFinishTurn on this phone or a NextPlayerTurn event from another. Participants
 * are known by their index in the sorted playerObjects, and panels_ and currentPlayerIndex_ use
 * that same index, while the widget arrays go by screen position. Each phone keeps its own ranking
 * and count of active players, so event order and the Active and finished flags must lead all
 * phones to the same result.
 */
#include "match/GameGUIController.h"

#include <algorithm>
#include <optional>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "match/GameFinishWindowController.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {
constexpr const char* kBubbleAnimation = "MessageBubbleAnimation";
constexpr double kBarrierStepSeconds = 0.1;

// Builds the name of a numbered child, so field "PlayersDices" with s = 2 gives "PlayersDices/2".
std::string position(std::string_view field, int s) {
    return std::string(field) + "/" + std::to_string(s);
}
}  // namespace

// The room listener is added here and not in Start, because ReadyToPlay events may arrive before
// setupMatch has run and OnEvent must already count them.
GameGUIController::GameGUIController(platform::App& app, platform::UiObject& object,
                                     const BoardParts& board,
                                     GameFinishWindowController& finishWindow)
    : Component(app, object),
      TIPButtonObject(wire("TIPButtonObject")),
      TIPObject(wire("TIPObject")),
      firstPrizeObject(wire("firstPrizeObject")),
      SecondPrizeObject(wire("SecondPrizeObject")),
      firstPrizeText(wire("firstPrizeText")),
      secondPrizeText(wire("secondPrizeText")),
      ludoBoard(wire("ludoBoard")),
      GameFinishWindow(finishWindow),
      ScreenShotController(wire("ScreenShotController")),
      invitiationDialog(wire("invitiationDialog")),
      addedFriendWindow(wire("addedFriendWindow")),
      PlayerInfoWindow(wire("PlayerInfoWindow")),
      ChatWindow(wire("ChatWindow")),
      ChatButton(wire("ChatButton")),
      gm_(app.state<GameManager>()),
      board_(board) {
    // Index i in all these arrays is a screen position, not a participant. seatAt later hands the
    // widgets of one position to whoever sits there.
    for (int s = 0; s < kPositions; ++s) {
        const auto i = static_cast<std::size_t>(s);
        for (LudoPawnController* pawn : board.pawns[i]) {
            PlayersPawns[i].objectsArray.push_back(&pawn->object());
            playersPawnsColors[i].objectsArray.push_back(&pawn->pawnTop);
            playersPawnsMultiple[i].objectsArray.push_back(&pawn->pawnTopMultiple);
        }
        PlayersDices[i] = board.dice[i];
        PlayersTimers[i] = board.timers[i];
        HomeLockObjects[i] = board.homeLocks[i];
        diceBackgrounds[i] = &wire(position("diceBackgrounds", s));
        PlayersChatBubbles[i] = &wire(position("PlayersChatBubbles", s));
        PlayersChatBubblesText[i] = &wire(position("PlayersChatBubblesText", s));
        PlayersChatBubblesImage[i] = &wire(position("PlayersChatBubblesImage", s));
        PlayersAvatarsButton[i] = &wire(position("PlayersAvatarsButton", s));
        PlayersChatBubbles[i]->setActive(false);
    }
    TIPButtonObject.setActive(false);
    TIPObject.setActive(false);
    ChatWindow.setActive(false);
    ChatButton.setText("CHAT");
    // The client is remembered so that the destructor unsubscribes from the very object that was
    // subscribed to, whatever realtime() returns by then.
    listeningTo_ = realtime();
    if (listeningTo_ != nullptr) {
        listeningTo_->addListener(this);
    }
}

GameGUIController::~GameGUIController() {
    if (listeningTo_ != nullptr) {
        listeningTo_->removeListener(this);
    }
}

platform::RealtimeClient* GameGUIController::realtime() const {
    return app().services().realtime.get();
}

// Without a client the event is dropped quietly. Callers still make their local changes, so a
// match can run with nobody to tell.
void GameGUIController::raise(int code, const platform::EventContent& content) {
    if (auto* client = realtime()) {
        raiseRoomEvent(*client, code, content);
    }
}

void GameGUIController::setKeepAliveLong() {
    if (auto* client = realtime()) {
        client->setKeepAliveInBackground(StaticStrings::roomlinkDisconnectTimeoutLong);
    }
}

// Returns null for an index out of range, including the -1 that GetPlayerPosition gives for an
// unknown id. That lets participantById pass the result straight through.
PlayerObject* GameGUIController::participant(int index) const {
    if (index < 0 || index >= static_cast<int>(playerObjects.size())) {
        return nullptr;
    }
    return playerObjects[static_cast<std::size_t>(index)].get();
}

// panels_ is empty until assignPositions sizes it, and an entry stays null for a participant who
// got no seat, so callers have to check the result.
PlayerAvatarController* GameGUIController::panelOf(int index) const {
    if (index < 0 || index >= static_cast<int>(panels_.size())) {
        return nullptr;
    }
    return panels_[static_cast<std::size_t>(index)];
}

PlayerObject* GameGUIController::participantById(const std::string& id) const {
    return participant(GetPlayerPosition(id));
}

bool GameGUIController::isActive(int index) const {
    const PlayerAvatarController* panel = panelOf(index);
    return panel != nullptr && panel->Active;
}

// --- setup

void GameGUIController::Start() {
    platform::RealtimeClient* client = realtime();
    // An offline match's local room opens a moment after the scene; the match waits for it.
    if (gm_.offlineMode && client != nullptr && !client->inRoom()) {
        // setupPending_ hands the setup over to OnJoinedRoom, which clears the flag first so that
        // a later join cannot set the match up a second time.
        log("Waiting for the local room");
        setupPending_ = true;
        return;
    }
    setupMatch();
}

void GameGUIController::OnJoinedRoom() {
    if (setupPending_) {
        setupPending_ = false;
        setupMatch();
    }
}

// The order of steps matters. Prizes are fixed from the full list before countBotsAndAbsentHumans
// can lower ActivePlayersInRoom, so three participants with one absent still play for the
// three-player prizes. That count in turn needs the panels from assignPositions, and the end check
// needs the count.
void GameGUIController::setupMatch() {
    // From here on OnEvent handles every event kind instead of only counting ReadyToPlay.
    setupDone_ = true;
    // A private match starts with two, whatever requiredPlayers says.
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
    // The index refers to the sorted list, so it can only be checked once buildParticipants has
    // run. A value that names nobody falls back to participant 0.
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
    // Absent humans may have left a single active participant, in which case the match ends here
    // before any turn is played.
    CheckPlayersIfShouldFinishGame();
    waitForPlayersToStart();
}

// r has to be 0 to 3, since it indexes the table. Each table row is the one above shifted by one
// position, and the board turns 90 degrees with it: r = 1 gives blue, yellow, green, red for
// positions 0 to 3 and a rotation of -90.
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

// The record takes new totals as text, not differences: with 500 coins and a fee of 100, "400" is
// written. The played game is counted in the same update, at the start of the match, so leaving
// early does not undo it.
void GameGUIController::chargeEntryFee() {
    MyPlayerData* data = gm_.myPlayerData.get();
    if (data == nullptr) {
        log("No player record: the entry fee is not charged");
        return;
    }
    data->UpdateUserData({
        {std::string(MyPlayerData::CoinsKey), std::to_string(data->GetCoins() - gm_.payoutCoins)},
        {std::string(MyPlayerData::GamesPlayedKey),
         std::to_string(data->GetPlayedGamesCount() + 1)},
    });
}

// The local player comes first, then the opponents, with the three lists kept in step. Only
// playerObjects is sorted afterwards, so a participant index must not be used on names, avatars or
// PlayersIDs.
void GameGUIController::buildParticipants() {
    avatars.clear();
    names.clear();
    PlayersIDs.clear();
    avatars.push_back(gm_.avatarMy);
    names.push_back(gm_.nameMy.value_or(""));
    PlayersIDs.push_back(myId);
    for (std::size_t slot = 0; slot < gm_.opponentsIDs.size(); ++slot) {
        const auto& id = gm_.opponentsIDs[slot];
        // Empty opponent slots are skipped, which is why the list can be shorter than the number
        // of slots.
        if (!id || id->empty()) {
            continue;
        }
        PlayersIDs.push_back(*id);
        // A missing name or picture is replaced by an empty one so that all three lists keep the
        // same length for the loop below.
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
    // Stays 0 when no participant carries the local id, so the seating below still has a starting
    // point.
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
        // The local player gets position 0, and the offset of each index is taken modulo four, not
        // modulo the count. With three participants and myIndex = 2, participant 0 gets (0 - 2 +
        // 4) % 4 = 2 and participant 1 gets 3. Position 1 stays free, which keeps the gap between
        // the last and the first participant on every phone. On the diagonal, two sit at 0 and 2.
        const int s = diagonal ? (2 * k) % kPositions : (p - myIndex + kPositions) % kPositions;
        used[static_cast<std::size_t>(s)] = true;
        seats.emplace_back(p, s);
    }
    if (two) {
        for (int s = 0; s < kPositions; ++s) {
            if (used[static_cast<std::size_t>(s)]) {
                continue;
            }
            Players[static_cast<std::size_t>(s)]->object().setActive(false);
            for (platform::UiObject* pawn :
                 PlayersPawns[static_cast<std::size_t>(s)].objectsArray) {
                pawn->setActive(false);
            }
        }
    }
    // Pawns of a position nobody sits at belong to no participant.
    for (int s = 0; s < kPositions; ++s) {
        if (!used[static_cast<std::size_t>(s)]) {
            for (LudoPawnController* pawn : board_.pawns[static_cast<std::size_t>(s)]) {
                // With index -1 the pawn matches no participant, because participant and panelOf
                // return null for it.
                pawn->setPlayerIndex(-1);
                pawn->object().setActive(false);
            }
        }
    }
    ActivePlayers.clear();
    // Sized by participant and cleared to null before seatAt writes the entries.
    panels_.assign(static_cast<std::size_t>(count), nullptr);
    for (std::size_t k = 0; k < seats.size(); ++k) {
        seatAt(seats[k].first, seats[k].second, static_cast<int>(k));
    }
}

// Gives participant p everything that belongs to screen position s, so later code reaches dice,
// timer, bubble and pawns through the PlayerObject. ActivePlayers is filled in seating order,
// local player first, while panels_ goes by participant index, so the two must not be mixed up.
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
    // Visit 0 is the local player, whose own avatar gets no player info click.
    if (visit > 0) {
        platform::UiObject* button = PlayersAvatarsButton[pos];
        button->clearClickListeners();
        const std::string id = player.id;
        // Old listeners are cleared above so that one press opens the window once. The id is
        // captured by copy because the listener outlives this call.
        button->addClickListener([this, id] { ButtonClick(id); });
    }
    PlayerAvatarController* panel = Players[pos];
    ActivePlayers.push_back(panel);
    panels_[static_cast<std::size_t>(p)] = panel;
    player.AvatarObject = &panel->object();
    panel->Name.setText(player.name);
    // Without a picture the panel keeps the one it already shows.
    if (player.avatar) {
        panel->Avatar.setPicture(player.avatar);
    }
}

// With two to four participants the prizes add up to all the fees paid in. For a fee of 100, four
// play for 300 and 100, three for 200 and 100, and two for 200 and nothing. Any other count gives
// back a single fee.
void GameGUIController::setPrizes() {
    const int fee = gm_.payoutCoins;
    switch (ActivePlayersInRoom) {
        case 4:
            firstPlacePrize = 3 * fee;
            secondPlacePrize = fee;
            break;
        case 3:
            firstPlacePrize = 2 * fee;
            secondPlacePrize = fee;
            break;
        case 2:
            firstPlacePrize = 2 * fee;
            secondPlacePrize = 0;
            break;
        default:
            firstPlacePrize = fee;
            secondPlacePrize = 0;
            break;
    }
    firstPrizeText.setText(std::to_string(firstPlacePrize));
    secondPrizeText.setText(std::to_string(secondPlacePrize));
    if (secondPlacePrize == 0) {
        SecondPrizeObject.setActive(false);
        // With no second prize the first one moves into its place.
        firstPrizeObject.setPosition(SecondPrizeObject.position());
    }
}

void GameGUIController::showHomeLocks() {
    // Master and Quick share one rule: the home locks are shown and the flag that demands a
    // capture before entering home is set for the rest of the game.
    const bool locked = gm_.mode == MyGameMode::Master || gm_.mode == MyGameMode::Quick;
    gm_.needToKillOpponentToEnterHome = locked;
    for (const auto& p : playerObjects) {
        if (p->homeLockObjects != nullptr) {
            p->homeLockObjects->setActive(locked);
        }
    }
}

void GameGUIController::countBotsAndAbsentHumans() {
    for (const auto& p : playerObjects) {
        // Bots are counted here directly, since a ReadyToPlay event is sent for a phone and not
        // for a bot.
        if (isBotId(p->id)) {
            ++gm_.readyPlayersCount;
        }
    }
    platform::RealtimeClient* client = realtime();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    for (int i = 0; i < static_cast<int>(playerObjects.size()); ++i) {
        const std::string& id = playerObjects[static_cast<std::size_t>(i)]->id;
        if (isBotId(id)) {
            continue;
        }
        // Ids are compared with room nicknames. With no room at all, every human counts as absent.
        const bool present = room && std::any_of(room->players.begin(), room->players.end(),
                                                 [&](const platform::RealtimePlayer& rp) {
                                                     return rp.nickName == id;
                                                 });
        if (!present) {
            ++gm_.readyPlayersCount;
            log("Ready players: " + std::to_string(gm_.readyPlayersCount));
            setPlayerDisconnected(i);
        }
    }
}

// The task checks the barrier every 0.1 seconds and ends by returning no delay. barrierWaited_
// makes the first pass always wait one step, so SetTurn never runs on that pass, even when
// everyone is ready already.
void GameGUIController::waitForPlayersToStart() {
    barrierWaited_ = false;
    StartTask("waitForPlayersToStart", [this]() -> std::optional<double> {
        if (barrierWaited_ && gm_.readyPlayersCount >= requiredToStart) {
            AllPlayersReady = true;
            // Setup may have ended the match before this task was started, when
            // ShowGameFinishWindow had no task to stop yet, so the flag is checked again here.
            if (!FinishWindowActive) {
                SetTurn();
            }
            return std::nullopt;
        }
        log("Waiting for players " + std::to_string(gm_.readyPlayersCount) + " - " +
            std::to_string(requiredToStart));
        barrierWaited_ = true;
        return kBarrierStepSeconds;
    });
}

// --- turns

void GameGUIController::SetTurn() {
    // Begins the turn of currentPlayerIndex_ without choosing it, so callers move the index first.
    // The index must name a participant, because current is used below without a null check.
    log("SET TURN CALLED");
    if (playerObjects.empty()) {
        return;
    }
    // Everyone's dice are shaded first and the current one is cleared afterwards, so the previous
    // holder need not be known.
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
    if (endIfNobodyCanMove()) {
        return;
    }
    // Finishes held back during a bot's turn are placed now that the turn belongs to someone else.
    // Placing them may close the match, or may show that the new holder has finished himself. In
    // that case the turn moves on and SetTurn starts over, this time with an empty held list.
    if (!heldFinishes_.empty() && !botTurnInProgress("")) {
        releaseHeldFinishes();
        if (FinishWindowActive) {
            return;
        }
        if (!isActive(currentPlayerIndex_)) {
            setCurrentPlayerIndex(currentPlayerIndex_);
            SetTurn();
            return;
        }
    }
    if (onTurnStart) {
        onTurnStart(currentPlayerIndex_);
    }
    // The local id is tested before isBot, so the local player always gets his own turn.
    if (current->id == myId) {
        SetMyTurn();
    } else if (current->isBot) {
        BotTurn();
    } else {
        SetOpponentTurn();
    }
}

// Unlike the other two kinds of turn, this one plays no sound; PlayMyTurnSound is a separate call.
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

// Moves the turn to the first active participant after `from`, wrapping round. With four
// participants, from = 2 and participant 3 out of play, it tries 3 and then stops at 0.
// gm_.currentPlayer is updated at each step, so the two never disagree. The double modulo keeps
// the index valid for a negative `from` as well.
void GameGUIController::setCurrentPlayerIndex(int from) {
    const int count = static_cast<int>(playerObjects.size());
    if (count == 0) {
        return;
    }
    // Bounded: with no active panel at all the index comes back to where it started.
    for (int step = 0; step < count; ++step) {
        from = from + 1;
        currentPlayerIndex_ = ((from % count) + count) % count;
        gm_.currentPlayer = playerObjects[currentIndex()];
        if (isActive(currentPlayerIndex_)) {
            return;
        }
    }
    log("No active participant to pass the turn to");
}

// Ends the turn on this phone. A human's turn is announced and then counted on from myIndex, which
// matches what receivers do with the index in the event. With fewer than two in play there is
// nobody to pass to, so nothing is sent.
void GameGUIController::SendFinishTurn() {
    if (FinishWindowActive || ActivePlayersInRoom < 2) {
        return;
    }
    // A bot's turn is passed on without an event: each phone moves on by itself.
    if (gm_.currentPlayer != nullptr && gm_.currentPlayer->isBot) {
        BotDelay();
        return;
    }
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

// Despite its name it waits for nothing and passes the turn at once, starting from the current
// index.
void GameGUIController::BotDelay() {
    if (FinishWindowActive) {
        return;
    }
    setCurrentPlayerIndex(currentPlayerIndex_);
    SetTurn();
}

// The other timers are hidden before the current one is shown, so only one is visible at a time.
void GameGUIController::StartTimer() {
    PlayerObject* current = participant(currentPlayerIndex_);
    for (const auto& p : playerObjects) {
        if (p->timer != nullptr && p.get() != current) {
            p->timer->object().setActive(false);
        }
    }
    if (current != nullptr && current->timer != nullptr) {
        current->timer->object().setActive(true);
    }
}

// Hides every timer, the current one included, whereas PauseTimers only halts the current one and
// leaves it on screen.
void GameGUIController::StopTimers() {
    for (const auto& p : playerObjects) {
        if (p->timer != nullptr) {
            p->timer->object().setActive(false);
        }
    }
}

void GameGUIController::PauseTimers() {
    if (PlayerObject* current = participant(currentPlayerIndex_);
        current != nullptr && current->timer != nullptr) {
        current->timer->Pause();
    }
}

void GameGUIController::restartTimer() {
    if (PlayerObject* current = participant(currentPlayerIndex_);
        current != nullptr && current->timer != nullptr) {
        current->timer->restartTimer();
    }
}

void GameGUIController::PlayMyTurnSound() {
    engine().playSound(myTurnSource);
}

// --- room events

void GameGUIController::OnEvent(int code, const platform::EventContent& content,
                                int /*senderActor*/) {
    // Only the code is looked at here. Each handler parses its own content and drops it when that
    // fails, so a malformed event leaves the match as it was.
    log("received event: " + std::to_string(code));
    if (!setupDone_) {
        // Counted before the scene's own match exists; nothing else means anything yet.
        if (code == eventCode(EnumRoomlink::ReadyToPlay) && gm_.tallyhubManager == nullptr &&
            parseReadyToPlay(content)) {
            ++gm_.readyPlayersCount;
        }
        return;
    }
    switch (code) {
        case eventCode(EnumRoomlink::NextPlayerTurn):
            onNextPlayerTurn(content);
            break;
        case eventCode(EnumRoomlink::SendChatMessage):
            onChatMessage(content);
            break;
        case eventCode(EnumRoomlink::SendChatEmojiMessage):
            onChatEmojiMessage(content);
            break;
        case eventCode(EnumRoomlink::AddFriend):
            onAddFriend(content);
            break;
        case eventCode(EnumRoomlink::FinishedGame):
            onFinishedGame(content);
            break;
        case eventCode(EnumRoomlink::ReadyToPlay):
            // The online manager counts these while it exists; without one this scene does.
            if (gm_.tallyhubManager == nullptr) {
                if (parseReadyToPlay(content)) {
                    ++gm_.readyPlayersCount;
                } else {
                    log("Refused ReadyToPlay: bad content");
                }
            }
            break;
        default:
            break;
    }
}

void GameGUIController::onNextPlayerTurn(const platform::EventContent& content) {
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
    // A participant who has just finished on his own move still hands his turn on: his
    // FinishedGame arrives first and clears his Active flag.
    const PlayerAvatarController* panel = panelOf(v);
    const bool playing = panel != nullptr && (panel->Active || panel->finished);
    // Only the participant whose turn it is here may pass it on. A late or repeated message
    // usually fails this test because the index has already moved, which stops one turn from being
    // skipped.
    if (!playing || v != currentPlayerIndex_ || FinishWindowActive) {
        log("Ignored NextPlayerTurn from " + std::to_string(v));
        return;
    }
    // Repeats the sender's own step from the same index, so both phones reach the same next
    // participant as long as their Active flags agree.
    setCurrentPlayerIndex(v);
    SetTurn();
}

void GameGUIController::onChatMessage(const platform::EventContent& content) {
    const auto message = parseChatMessage(content);
    if (!message) {
        log("Refused SendChatMessage: bad content");
        return;
    }
    log("Received message " + message->phrase + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    if (sender == nullptr || sender->ChatBubble == nullptr) {
        return;
    }
    // Text and emoji share one bubble, so each handler switches its own part on and the other part
    // off, or an earlier message would show through.
    sender->ChatBubbleText->setActive(true);
    sender->ChatBubbleText->setText(message->phrase);
    sender->ChatbubbleImage->setActive(false);
    sender->ChatBubble->setActive(true);
    sender->ChatBubble->playAnimation(kBubbleAnimation);
}

void GameGUIController::onChatEmojiMessage(const platform::EventContent& content) {
    const auto message = parseChatEmojiMessage(content);
    if (!message) {
        log("Refused SendChatEmojiMessage: bad content");
        return;
    }
    log("Received message " + std::to_string(message->emojiIndex) + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    if (sender == nullptr || sender->ChatBubble == nullptr || emojiSprites.empty()) {
        return;
    }
    const int last = static_cast<int>(emojiSprites.size()) - 1;
    // An index outside the list shows the nearest end: with 72 pictures, 80 becomes 71 and -3
    // becomes 0. The empty list is turned away above because clamp needs a valid upper bound.
    const int index = std::clamp(message->emojiIndex, 0, last);
    sender->ChatBubbleText->setActive(false);
    sender->ChatbubbleImage->setActive(true);
    sender->ChatbubbleImage->setPicture(emojiSprites[static_cast<std::size_t>(index)]);
    sender->ChatBubble->setActive(true);
    sender->ChatBubble->playAnimation(kBubbleAnimation);
}

void GameGUIController::onAddFriend(const platform::EventContent& content) {
    if (!LocalPreferences::IsSwitchOn(app().preferences(), LocalPreferences::FriendsRequests)) {
        log("Invitations OFF");
        return;
    }
    const auto request = parseAddFriend(content);
    if (!request) {
        log("Refused AddFriend: bad content");
        return;
    }
    // The request names its addressee, and everyone else in the room ignores it.
    if (request->addedUserId != myId) {
        return;
    }
    invitiationDialog.setActive(true);
    invitiationDialog.setText(request->senderName + " want to add you to Friends");
    log("Friend request from " + request->senderId);
}

void GameGUIController::onFinishedGame(const platform::EventContent& content) {
    const auto id = parseFinishedGame(content);
    if (!id) {
        log("Refused FinishedGame: bad content");
        return;
    }
    if (botTurnInProgress(*id)) {
        // The sender is past this bot's turn already (it finished as the last one left after
        // the bot's finishing move): placing it now would put it ahead of that bot here only.
        log("Held finish of " + *id + " until the bot's turn is over");
        heldFinishes_.push_back(*id);
        return;
    }
    SetFinishGame(*id, false);
}

// True while an active bot other than the finisher holds the turn. The bot's own finish is
// therefore never held back, and neither is any finish once the bot is out of play.
bool GameGUIController::botTurnInProgress(const std::string& finisherId) const {
    const PlayerObject* current = participant(currentPlayerIndex_);
    return current != nullptr && current->isBot && current->id != finisherId &&
           isActive(currentPlayerIndex_);
}

void GameGUIController::releaseHeldFinishes() {
    if (heldFinishes_.empty() || botTurnInProgress("")) {
        return;
    }
    std::vector<std::string> held;
    // The list is emptied before the loop because SetFinishGame calls this method again. The inner
    // call then finds nothing to do, and the loop runs over a copy that cannot change.
    held.swap(heldFinishes_);
    for (const auto& id : held) {
        const int index = GetPlayerPosition(id);
        // Left the room meanwhile: the departure has taken him out of play already.
        if (index < 0 || !isActive(index)) {
            log("Dropped held finish of " + id);
            continue;
        }
        log("Released held finish of " + id);
        SetFinishGame(id, false);
    }
}

// --- match end

void GameGUIController::FinishedGame() {
    // The finisher is whoever holds the turn now, so this has to be called before the turn is
    // passed on.
    if (gm_.currentPlayer == nullptr) {
        return;
    }
    const std::string id = gm_.currentPlayer->id;
    SetFinishGame(id, id == myId);
}

// Returns the index in playerObjects, not a board position, and -1 for an unknown id.
int GameGUIController::GetPlayerPosition(const std::string& id) const {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        if (playerObjects[i]->id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Places one participant and then settles what follows: turn, prize, held finishes and the end
// check. `me` is true only for the local player, whose phone announces the finish and pays the
// prize. The end check comes last because it may open the results window, which reads the list
// filled here.
void GameGUIController::SetFinishGame(const std::string& id, bool me) {
    // StopAndFinishGame calls this even when the local player is placed already; without the check
    // he would be listed and paid twice.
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
    // Lowered before any turn is passed, so SendFinishTurn sees who is left. When one of the last
    // two finishes, the count is 1 and no turn follows.
    --ActivePlayersInRoom;
    const PlayerPtr player = playerObjects[static_cast<std::size_t>(index)];
    playersFinished.push_back(player);
    // The place is the length of the list after the push: the third to finish gets 3.
    const int place = static_cast<int>(playersFinished.size());
    panel->Name.setText("");
    // Has to be cleared before SendFinishTurn, so that setCurrentPlayerIndex skips this
    // participant.
    panel->Active = false;
    panel->finished = true;
    if (player->dice != nullptr) {
        player->dice->object().setActive(false);
    }
    if (place == 1) {
        panel->Crown.setActive(true);
    }
    // While a stuck match is being closed only places and prizes are settled. Passing a turn or
    // checking for the end here would interrupt endIfNobodyCanMove halfway through its ranking.
    if (closingStuckMatch_) {
        if (me) {
            setKeepAliveLong();
            iFinished = true;
            payout(place);
        }
        panel->setPositionSprite(place);
        return;
    }
    if (!me) {
        // A bot has no phone to pass its turn, so it is done here. A remote human sends
        // NextPlayerTurn himself.
        if (gm_.currentPlayer != nullptr && gm_.currentPlayer->isBot) {
            SendFinishTurn();
        }
    } else {
        setKeepAliveLong();
        iFinished = true;
        if (ActivePlayersInRoom >= 0) {
            // Sent before the turn is passed, because onNextPlayerTurn on the other phones accepts
            // the hand-over of an inactive player only once his finish is known.
            raise(eventCode(EnumRoomlink::FinishedGame), encodeFinishedGame(myId));
            log("set finish call finish turn");
            SendFinishTurn();
        }
        payout(place);
    }
    panel->setPositionSprite(place);
    // A bot's finish ends its turn even when no turn is passed on (one left in play).
    releaseHeldFinishes();
    CheckPlayersIfShouldFinishGame();
}

// Adds the prize to both the coins and the total earnings, without taking the entry fee off the
// latter. For a prize of 300, 50 coins become 350. Places from 3 down get nothing. Wins are
// counted only for the two-player and four-player types, so a private match changes no win
// counter.
void GameGUIController::payout(int place) {
    if (place == 1) {
        engine().playSound(WinSound);
    }
    if (place > 2) {
        return;
    }
    MyPlayerData* data = gm_.myPlayerData.get();
    if (data == nullptr) {
        log("No player record: the prize for place " + std::to_string(place) + " is not paid");
        return;
    }
    const int prize = place == 1 ? firstPlacePrize : secondPlacePrize;
    MyPlayerData::Changes changes{
        {std::string(MyPlayerData::CoinsKey), std::to_string(data->GetCoins() + prize)},
        {std::string(MyPlayerData::TotalEarningsKey),
         std::to_string(data->GetTotalEarnings() + prize)},
    };
    if (place == 1 && gm_.type == MyGameType::TwoPlayer) {
        changes[std::string(MyPlayerData::TwoPlayerWinsKey)] =
            std::to_string(data->GetTwoPlayerWins() + 1);
    } else if (place == 1 && gm_.type == MyGameType::FourPlayer) {
        changes[std::string(MyPlayerData::FourPlayerWinsKey)] =
            std::to_string(data->GetFourPlayerWins() + 1);
    }
    data->UpdateUserData(changes);
}

void GameGUIController::CheckPlayersIfShouldFinishGame() {
    if (FinishWindowActive) {
        return;
    }
    const int a = ActivePlayersInRoom;
    // With one left in play there are three cases. If the local player has not finished, he is the
    // one left and takes the next place. If a bot is left, it is listed after the finishers. If a
    // human is left, nothing happens yet: his own phone takes the first case and sends
    // FinishedGame, which brings the count here to 0.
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
bool GameGUIController::endIfNobodyCanMove() {
    if (FinishWindowActive || board_.controller == nullptr) {
        return false;
    }
    std::vector<int> playing;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!isActive(index)) {
            continue;
        }
        // One seat that can still move is enough to go on with the match.
        if (board_.controller->CanSeatEverMove(index)) {
            return false;
        }
        playing.push_back(index);
    }
    if (playing.empty()) {
        return false;
    }
    auto progress = [this](int index) {
        int sum = 0;
        for (const auto* pawn : playerObjects[static_cast<std::size_t>(index)]->pawns) {
            // Adds one to each position before summing, so pawns at 10 and 3 count as 11 and 4.
            sum += pawn == nullptr ? 0 : pawn->currentPosition + 1;
        }
        return sum;
    };
    // Read off the board: a seat's finishedPawns counts only the moves played on this phone.
    auto home = [this](int index) {
        const auto& pawns = playerObjects[static_cast<std::size_t>(index)]->pawns;
        return std::count_if(pawns.begin(), pawns.end(), [](const LudoPawnController* pawn) {
            // A pawn is home when it stands on the last field of its path.
            return pawn != nullptr && pawn->currentPosition == pawn->pathLength() - 1;
        });
    };
    // Pawns home decide first: two home with a progress of 60 beat one home with 90. Full ties
    // keep participant order, which is the same on every phone.
    std::stable_sort(playing.begin(), playing.end(), [&](int a, int b) {
        const auto homeA = home(a);
        const auto homeB = home(b);
        return homeA != homeB ? homeA > homeB : progress(a) > progress(b);
    });
    log("No participant still playing can ever move: the match ends, placed by pawns home and "
        "progress");
    StopTimers();
    // Each phone places everyone itself, so no finish is announced and the end rule waits.
    closingStuckMatch_ = true;
    // SetFinishGame gives out places in call order, so the best ranked must come first. With one
    // participant placed earlier, the first one here becomes second.
    for (int index : playing) {
        const std::string id = playerObjects[static_cast<std::size_t>(index)]->id;
        SetFinishGame(id, id == myId);
    }
    closingStuckMatch_ = false;
    // Everyone still in play has just been placed, so a held finish has nothing left to add.
    heldFinishes_.clear();
    ShowGameFinishWindow();
    return true;
}

// More than a question: it marks the bot it finds as finished but leaves it Active.
// AddBotToListOfWinners needs that Active flag to find the bot, and ShowGameFinishWindow uses the
// finished flag to keep it from being listed a second time among those still playing.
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

// Only extends the ranking; the active count and the panel stay as they are, since the match is
// closed right afterwards.
void GameGUIController::AddBotToListOfWinners() {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        if (isBotId(playerObjects[i]->id) && isActive(static_cast<int>(i))) {
            playersFinished.push_back(playerObjects[i]);
        }
    }
}

// If the local player is the last one in play, SetFinishGame brings the count to 0 and its end
// check calls this method again. The inner call opens the window, and the outer
// ShowGameFinishWindow then returns at once.
void GameGUIController::StopAndFinishGame() {
    StopTimers();
    SetFinishGame(myId, true);
    ShowGameFinishWindow();
}

void GameGUIController::ShowGameFinishWindow() {
    if (FinishWindowActive) {
        return;
    }
    // Set before anything else, since turns, departures and the end check all test this flag to
    // stand still once the match is over.
    FinishWindowActive = true;
    StopTask("waitForPlayersToStart");
    std::vector<PlayerPtr> others;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const PlayerAvatarController* panel = panelOf(static_cast<int>(i));
        // Someone who is neither active nor placed appears in neither list and so gets no row.
        if (panel != nullptr && panel->Active && !panel->finished) {
            others.push_back(playerObjects[i]);
        }
    }
    log("ActiveRoomName: " + ActiveRoomName);
    GameFinishWindow.showWindow(playersFinished, others, firstPlacePrize, secondPlacePrize,
                                ActiveRoomName, myId);
    ActiveRoomName.clear();
    if (onMatchClosed) {
        onMatchClosed();
    }
}

void GameGUIController::OnPlayerLeftRoom(const platform::RealtimePlayer& player) {
    // A departure before setup needs no handling, because countBotsAndAbsentHumans compares the
    // participants with the room later.
    if (!setupDone_) {
        return;
    }
    log("Player disconnected: " + player.nickName);
    const int index = GetPlayerPosition(player.nickName);
    if (index >= 0) {
        setPlayerDisconnected(index);
    }
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::setPlayerDisconnected(int index) {
    // The start barrier no longer waits for this participant.
    --requiredToStart;
    if (FinishWindowActive) {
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
    // A placed participant was taken off the count by SetFinishGame already, so his leaving must
    // not lower it again.
    if (!panel->finished) {
        --ActivePlayersInRoom;
    }
    log("Active players: " + std::to_string(ActivePlayersInRoom));
    // The turn moves on only if at least two remain, otherwise the caller's end check closes the
    // match. Before the barrier has opened only the index moves, and the barrier task starts the
    // turn itself.
    if (index == currentPlayerIndex_ && ActivePlayersInRoom >= 2) {
        setCurrentPlayerIndex(index);
        if (AllPlayersReady) {
            SetTurn();
        }
    }
    log("za petla");
    panel->PlayerLeftRoom();
    if (player->dice != nullptr) {
        player->dice->object().setActive(false);
    }
    // The pawns of someone already placed stay where they finished; those of anyone else go back
    // to their start.
    if (!panel->finished) {
        for (LudoPawnController* pawn : player->pawns) {
            if (pawn != nullptr) {
                pawn->GoToInitPosition(false);
            }
        }
    }
}

// A player who has finished sees the results first: that call only opens the window, and leaving
// takes another call with finishWindow set. The shared state is reset last, because the steps
// before it still use it.
void GameGUIController::LeaveGame(bool finishWindow) {
    if (iFinished && !finishWindow) {
        ShowGameFinishWindow();
        return;
    }
    auto& prefs = app().preferences();
    // This counter lives in the phone's preferences and is separate from the one chargeEntryFee
    // writes to the player record.
    prefs.setInt(LocalPreferences::GamesPlayed, LocalPreferences::GamesPlayedCounter(prefs) + 1);
    prefs.save();
    app().loadScene("MenuScene");
    setKeepAliveLong();
    if (auto* client = realtime()) {
        client->leaveRoom(true);
    }
    if (gm_.tallyhubManager != nullptr) {
        gm_.tallyhubManager->roomOwner = false;
    }
    gm_.roomOwner = false;
    gm_.resetAllData();
}

void GameGUIController::TIPButton() {
    TIPObject.setActive(!TIPObject.active());
}

// --- chat toggle, player info, sharing

void GameGUIController::ShowHideChatWindow() {
    if (ChatWindow.active()) {
        ChatWindow.setActive(false);
        ChatButton.setText("CHAT");
    } else {
        ChatWindow.setActive(true);
        ChatButton.setText("X");
    }
}

void GameGUIController::ButtonClick(const std::string& id) {
    int index = GetPlayerPosition(id);
    // An unknown id is looked up as participant 0, though CurrentPlayerID keeps the id that was
    // passed in. The window opens only for someone still in play.
    if (index < 0) {
        index = 0;
    }
    CurrentPlayerID = id;
    if (isActive(index)) {
        PlayerInfoWindow.setActive(true);
        log("Player info " + id);
    }
}

void GameGUIController::FacebookShare() {
    if (app().preferences().getString(LocalPreferences::LoggedType) !=
        LocalPreferences::LoggedTypeFacebook) {
        return;
    }
    auto* social = app().services().social.get();
    if (social == nullptr) {
        log("ShareLink Error: no social network");
        return;
    }
    // The result arrives through a callback that holds `this`, so the controller has to exist
    // until it is called.
    social->shareLink(StaticStrings::StoreLink(),
                      std::string(StaticStrings::facebookShareLinkTitle), "",
                      [this](const platform::ShareResult& result) { ShareCallback(result); });
}

// The reward is given only when the result carries neither a cancel, an error nor a post id. A
// result with a post id is just logged.
void GameGUIController::ShareCallback(const platform::ShareResult& result) {
    if (result.cancelled || !result.error.empty()) {
        log("ShareLink Error: " + result.error);
        return;
    }
    if (!result.postId.empty()) {
        log(result.postId);
        return;
    }
    if (gm_.tallyhubManager != nullptr) {
        gm_.tallyhubManager->addCoinsRequest(StaticStrings::rewardCoinsForShareViaFacebook);
    } else if (MyPlayerData* data = gm_.myPlayerData.get()) {
        // No online manager (a scene run on its own): the reward is written the same way.
        data->UpdateUserData(
            {{std::string(MyPlayerData::CoinsKey),
              std::to_string(data->GetCoins() + StaticStrings::rewardCoinsForShareViaFacebook)}});
    } else {
        log("No player record: the share reward is not paid");
    }
    log("ShareLink success!");
}

void GameGUIController::ShareScreenShot() {
    const std::string text =
        std::string(StaticStrings::ShareScreenShotText) + " " + StaticStrings::StoreLink();
    // The text is captured by copy because the callback may run after this method has returned. An
    // empty path means the capture gave no file, and then nothing is shared.
    engine().captureScreen([this, text](std::optional<std::string> path) {
        auto* sheet = app().services().shareSheet.get();
        if (!path || sheet == nullptr) {
            log("Screenshot share unavailable");
            return;
        }
        sheet->shareScreenshot(*path, text);
    });
}

}  // namespace ludo
