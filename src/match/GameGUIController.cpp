/*
 * Wires the match scene to the board, decides when setup may begin, tracks the match phase and
 * routes incoming room events. The constructor fills the per-position arrays and registers as room
 * listener; Start or OnJoinedRoom then hands over to seating_ for setup. OnEvent is the entry for
 * room traffic: it turns the sending actor into a seat, lets held_ keep back turn events that came
 * too early, and passes the rest to the board, chat or match end. The lookup helpers share one
 * convention, that a participant index is a seat and -1 or null means nobody.
 */
#include "match/GameGUIController.h"

#include <algorithm>
#include <optional>

#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameFinishWindowController.h"
#include "match/PlayerAvatarController.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {
// Builds the scene key of one per-position object: field "diceBackgrounds" with s = 2 gives
// "diceBackgrounds/2".
std::string position(std::string_view field, int s) {
    return std::string(field) + "/" + std::to_string(s);
}
}  // namespace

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
      LeaveConfirmation(wire("LeaveConfirmation")),
      gm_(app.state<GameManager>()),
      board_(board),
      sharing_(app) {
    // Slot i of these arrays is a screen position, not a participant index. The pointers stored
    // here are borrowed from the board and the scene.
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
    PlayerInfoWindow.setActive(false);
    LeaveConfirmation.setActive(false);
    ChatButton.setText(translate("Core", "CHAT"));
    // From here on the board's room events arrive through OnEvent, so the phase and seat checks in
    // routeBoardEvent run before the board acts on them.
    if (board_.controller != nullptr) {
        board_.controller->routeRoomEventsThroughFlow();
    }
    // The client is remembered so that the destructor unregisters from the very object that was
    // given this listener, whatever realtime() returns by then.
    listeningTo_ = realtime();
    if (listeningTo_ != nullptr) {
        listeningTo_->addListener(this);
    }
}

GameGUIController::~GameGUIController() {
    // The guard's callback captures this, so it must go before the object does.
    engine().removeCloseGuard(this);
    if (listeningTo_ != nullptr) {
        listeningTo_->removeListener(this);
    }
}

platform::RealtimeClient* GameGUIController::realtime() const {
    return app().services().realtime.get();
}

// Without a client the event is dropped silently; callers need no check of their own.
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

// Accepts -1, so a failed GetPlayerPosition can be passed straight in and comes out as nullptr.
PlayerObject* GameGUIController::participant(int index) const {
    if (index < 0 || index >= static_cast<int>(playerObjects.size())) {
        return nullptr;
    }
    return playerObjects[static_cast<std::size_t>(index)].get();
}

PlayerAvatarController* GameGUIController::panelOf(int index) const {
    if (index < 0 || index >= static_cast<int>(panels_.size())) {
        return nullptr;
    }
    return panels_[static_cast<std::size_t>(index)];
}

PlayerObject* GameGUIController::participantById(const std::string& id) const {
    return participant(GetPlayerPosition(id));
}

// Turns false as soon as the local player has finished, even while others play on, so closing the
// window then no longer asks.
bool GameGUIController::matchRunning() const {
    return phase_ != Phase::Results && !iFinished;
}

// Returns the first match, or -1 when the id names no participant.
int GameGUIController::GetPlayerPosition(const std::string& id) const {
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        if (playerObjects[i]->id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameGUIController::FinishedGame() {
    if (gm_.currentPlayer == nullptr) {
        return;
    }
    // Copied because SetFinishGame takes the id by reference and may pass the turn on while still
    // using it.
    const std::string id = gm_.currentPlayer->id;
    SetFinishGame(id, id == myId);
}

// A seat without a panel, including index -1, counts as inactive.
bool GameGUIController::isActive(int index) const {
    const PlayerAvatarController* panel = panelOf(index);
    return panel != nullptr && panel->Active;
}

void GameGUIController::Start() {
    // Closing the window in a running match asks as the exit button does.
    engine().setCloseGuard(this, [this] {
        if (!matchRunning()) {
            return true;
        }
        // The close is refused here and the exit button's own path takes over.
        ExitButton();
        return false;
    });
    platform::RealtimeClient* client = realtime();
    // An offline match's local room opens a moment after the scene; the match waits for it.
    if (gm_.offlineMode && client != nullptr && !client->inRoom()) {
        log("Waiting for the local room");
        // The phase stays SettingUp, which is what lets OnJoinedRoom pick the setup up later.
        return;
    }
    seating_->setupMatch();
}

void GameGUIController::OnJoinedRoom() {
    // Online matches were set up in Start already, and the phase test keeps a later join from
    // setting up a match twice.
    if (phase_ == Phase::SettingUp && gm_.offlineMode) {
        seating_->setupMatch();
    }
}

const char* GameGUIController::phaseName(Phase phase) {
    switch (phase) {
        case Phase::SettingUp:
            return "setting up";
        case Phase::AtBarrier:
            return "waiting at the start barrier";
        case Phase::Playing:
            return "playing";
        case Phase::ClosingStuckMatch:
            return "closing a match nobody can move in";
        case Phase::Results:
            return "results";
    }
    return "?";
}

void GameGUIController::enter(Phase next) {
    log(std::string("Match phase: ") + phaseName(phase_) + " -> " + phaseName(next));
    if (next == Phase::Results && phase_ != Phase::Results) {
        // Kept only on the first entry into Results. A repeated entry would overwrite it with
        // Results itself, and AllPlayersReady would then deny that play ever began.
        endedIn_ = phase_;
        CancelInvoke("waitForPlayersToStart");
    }
    // Changed last, since the log and the test above need the phase being left.
    phase_ = next;
}

bool GameGUIController::AllPlayersReady() const {
    // Once the results are open, the phase they replaced decides: Playing then Results gives true,
    // AtBarrier then Results gives false.
    const Phase played = phase_ == Phase::Results ? endedIn_ : phase_;
    return played == Phase::Playing || played == Phase::ClosingStuckMatch;
}

void GameGUIController::OnEvent(int code, const platform::EventContent& content, int senderActor) {
    log("received event: " + std::to_string(code));
    if (phase_ == Phase::SettingUp) {
        // Counted before the scene's own match exists; nothing else means anything yet.
        if (code == eventCode(EnumRoomlink::ReadyToPlay) && gm_.tallyhubManager == nullptr) {
            countReadyToPlay(gm_, content);
        }
        // Other events that arrive during setup are dropped, not held for later.
        return;
    }
    switch (code) {
        // These five codes share one path so that they keep their order relative to each other
        // when some have to wait.
        case static_cast<int>(EnumGame::DiceRoll):
        case static_cast<int>(EnumGame::PawnMove):
        case static_cast<int>(EnumGame::PawnRemove):
        case eventCode(EnumRoomlink::NextPlayerTurn):
        case eventCode(EnumRoomlink::FinishedGame): {
            // Resolved on arrival, because the lookup reads the room's present player list and a
            // held event may outlast its sender's stay there.
            const int senderSeat = seatOfActor(senderActor);
            if (held_->mustWaitForItsTurn(code, senderSeat)) {
                held_->holdEvent(code, content, senderSeat);
            } else {
                dispatchTurnEvent(code, content, senderSeat);
            }
            break;
        }
        case eventCode(EnumRoomlink::SendChatMessage):
            chat_->onChatMessage(content);
            break;
        case eventCode(EnumRoomlink::SendChatEmojiMessage):
            chat_->onChatEmojiMessage(content);
            break;
        case eventCode(EnumRoomlink::AddFriend):
            chat_->onAddFriend(content, senderActor);
            break;
        case eventCode(EnumRoomlink::ReadyToPlay):
            // The online manager counts these while it exists; without one this scene does.
            if (gm_.tallyhubManager == nullptr && !countReadyToPlay(gm_, content)) {
                log("Refused ReadyToPlay: bad content");
            }
            break;
        default:
            break;
    }
}

// Expects one of the five turn codes; whatever is neither a turn pass nor a finish goes to the
// board.
void GameGUIController::dispatchTurnEvent(int code, const platform::EventContent& content,
                                          int senderSeat) {
    if (code == eventCode(EnumRoomlink::NextPlayerTurn)) {
        onNextPlayerTurn(content, senderSeat);
    } else if (code == eventCode(EnumRoomlink::FinishedGame)) {
        end_->onFinishedGame(content, senderSeat);
    } else {
        routeBoardEvent(code, content, senderSeat);
    }
}

// Rolls and moves count only from the phone holding the current seat; the board then checks
// that they are for that seat.
void GameGUIController::routeBoardEvent(int code, const platform::EventContent& content,
                                        int senderSeat) {
    const char* name = code == static_cast<int>(EnumGame::DiceRoll)   ? "DiceRoll"
                       : code == static_cast<int>(EnumGame::PawnMove) ? "PawnMove"
                                                                      : "PawnRemove";
    if (phase_ != Phase::Playing) {
        log(std::string("Refused ") + name + ": the match is " + phaseName(phase_));
        return;
    }
    // With seat 2 to play, a roll from seat 1 is refused. During a bot's turn every received roll
    // or move is refused, since seatOfActor never yields a bot's seat.
    if (senderSeat < 0 || senderSeat != currentPlayerIndex_) {
        log(std::string("Refused ") + name + " from a phone not holding seat " +
            std::to_string(currentPlayerIndex_));
        return;
    }
    if (board_.controller == nullptr) {
        log(std::string("Refused ") + name + ": no board");
        return;
    }
    board_.controller->OnRoomEvent(code, content, senderSeat);
}

// The participant index of the phone that sent an event; -1 for an actor who is no participant.
int GameGUIController::seatOfActor(int actorNumber) const {
    platform::RealtimeClient* client = realtime();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    if (!room) {
        return -1;
    }
    for (const auto& player : room->players) {
        if (player.actorNumber == actorNumber) {
            // A room player's nickName holds the participant id, which links an actor number to a
            // seat.
            const int seat = GetPlayerPosition(player.nickName);
            const PlayerObject* p = participant(seat);
            // Each phone plays the bots itself, so no sender may speak for a bot's seat.
            return p != nullptr && !p->isBot ? seat : -1;
        }
    }
    return -1;
}

}  // namespace ludo
