// The four roads into a room: random matchmaking on the selection's key, a new random room when
// none matches, a private room under a fresh code, and a join by name; what happens when the
// service refuses one of them.

#include <utility>

#include "account/FacebookManager.h"
#include "online/ControlAvatars.h"
#include "online/Matchmaking.h"
#include "online/RoomLife.h"
#include "online/RoomProperties.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Texts.h"
#include "state/Enums.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

// Each routine is started and stopped under its name, so whenInLobby and stopMatchmakingRoutines
// must use the same constant.
constexpr const char* kJoinRandomRoutine = "JoinRandomRoom";
constexpr const char* kCreateRandomRoutine = "CreateRandomRoom";
// Must stay equal to kInvitationCodeLength: parsePrivateInvitation refuses a code of any other
// length, so a longer or shorter one could not be passed on by invitation.
constexpr int kPrivateCodeLength = 8;
constexpr std::string_view kCreationFailedText =
    platform::translatable("Core", "The room could not be created.");
constexpr std::string_view kJoinFailedText =
    platform::translatable("Core", "The room could not be joined.");
// A room joined by its name (a code, an invitation): gone, or there but taking no one.
constexpr std::string_view kRoomClosedText =
    platform::translatable("Core", "That room has closed.");
constexpr std::string_view kRoomFullOrPlayingText = platform::translatable(
    "Core", "The room could not be joined. It may be full or already playing.");

// Only a join by name asks for this text. Codes not listed here fall back to the general message,
// which gives no reason.
std::string_view joinFailureText(int code) {
    switch (code) {
        case platform::RealtimeFailure::NotFound:
            return kRoomClosedText;
        case platform::RealtimeFailure::Full:
        case platform::RealtimeFailure::Closed:
            return kRoomFullOrPlayingText;
        default:
            return kJoinFailedText;
    }
}

}  // namespace

ControlAvatars* Matchmaking::matchmakingScreen() const {
    return gm().controlAvatars;
}

// Clearing the kind matters as much as stopping the routines: a creation failure that arrives
// later finds None in retryOrGiveUpCreation and starts no second room.
void Matchmaking::roomReached() {
    stopMatchmakingRoutines();
    creating_ = RoomCreation::None;
}

// A routine of the same name is stopped first, so pressing twice leaves one waiting request, not
// two. The step returns the seconds until its next poll, or nothing once the request has gone out,
// which ends the routine.
void Matchmaking::whenInLobby(std::string routine, std::function<void()> request) {
    StopTask(routine);
    StartTask(std::move(routine), [this, request = std::move(request)]() -> std::optional<double> {
        if (!manager().isInLobby() || !manager().isInMaster()) {
            return TallyhubManager::kLobbyPollSeconds;
        }
        request();
        return std::nullopt;
    });
}

// This stops requests still waiting for the lobby. One already sent can't be called back here;
// leaveRoom marks its answer to be dropped instead.
void Matchmaking::stopMatchmakingRoutines() {
    StopTask(kJoinRandomRoutine);
    StopTask(kCreateRandomRoutine);
}

void Matchmaking::JoinRoomAndStartGame() {
    createdTheRoom_ = false;
    const GameManager& g = gm();
    creating_ = RoomCreation::None;
    creationAttempts_ = 0;
    if (realtime() == nullptr) {
        log("Random matchmaking refused: no realtime client");
        tellRoomFailed(kJoinFailedText);
        return;
    }
    // Taken from the selection now and captured, so the plain random join searches for what was
    // selected at the call, even if it waits for the lobby. The join-or-create request reads the
    // selection when it is sent.
    const platform::Properties expected =
        expectedRandomRoomProperties(g.mode, g.type, g.payoutCoins);
    // A creation left waiting from an earlier search would otherwise still make its room beside
    // this one. The join routine needs no stop here, as whenInLobby replaces it.
    StopTask(kCreateRandomRoutine);
    whenInLobby(kJoinRandomRoutine, [this, expected] {
        // Fetched again because this may run several polls later, when the client seen above may
        // be gone.
        platform::RealtimeClient* client = realtime();
        if (client == nullptr) {
            return;
        }
        // Searching and creating as one step of the service: two phones pressing together meet
        // instead of each making a room of its own.
        if (client->offersJoinRandomOrCreate()) {
            prepareRandomRoomCreation();
            sendRandomRoomRequest(*client);
            return;
        }
        // The two-step way: when no room matches, the refusal comes to OnJoinRandomFailed, which
        // goes on to create one.
        roomRequestSent();
        client->joinRandomRoom(expected, 0);
    });
}

void Matchmaking::OnJoinRandomFailed(int code, const std::string& message) {
    log("Join random failed (" + std::to_string(code) + "): " + message);
    if (answerOfCancelledRequest()) {
        return;
    }
    prepareRandomRoomCreation();
    const GameManager& g = gm();
    log("Create Room: " + std::string(toString(g.mode)) + std::string(toString(g.type)) +
        std::to_string(g.payoutCoins));
    createRandomRoom();
}

// The options are made once per creation and kept in the member, so every retry sends the same
// ones. The attempt count starts over with them.
void Matchmaking::prepareRandomRoomCreation() {
    creating_ = RoomCreation::Random;
    creationAttempts_ = 0;
    randomRoomOptions_ = randomRoomOptionsForCurrentSelection();
}

void Matchmaking::createRandomRoom() {
    whenInLobby(kCreateRandomRoutine, [this] {
        if (platform::RealtimeClient* client = realtime()) {
            sendRandomRoomRequest(*client);
        }
    });
}

void Matchmaking::sendRandomRoomRequest(platform::RealtimeClient& client) {
    // Counted before sending, so the first request is attempt 1 and retryOrGiveUpCreation compares
    // requests really made.
    ++creationAttempts_;
    roomRequestSent();
    if (client.offersJoinRandomOrCreate()) {
        // A retry searches again as well: a matching room may have opened meanwhile.
        const GameManager& g = gm();
        log("Join or create room: " + matchmakingKey(g.mode, g.type, g.payoutCoins));
        client.joinRandomOrCreateRoom(expectedRandomRoomProperties(g.mode, g.type, g.payoutCoins),
                                      0, randomRoomOptions_);
    } else {
        client.createRoom(std::nullopt, randomRoomOptions_);
    }
}

void Matchmaking::CreatePrivateRoom() {
    createdTheRoom_ = false;
    gm().JoinedByID = false;
    stopMatchmakingRoutines();
    creating_ = RoomCreation::Private;
    creationAttempts_ = 0;
    createPrivateRoomUnderNewCode();
}

// Each attempt draws a new code, so a retry after a refusal doesn't ask for the same name again.
void Matchmaking::createPrivateRoomUnderNewCode() {
    ++creationAttempts_;
    // Built as text, not as a number, so leading zeros stay and the code keeps its full length.
    std::string code;
    for (int i = 0; i < kPrivateCodeLength; ++i) {
        code += static_cast<char>('0' + app().random().range(0, 10));
    }
    log("Private room name: " + code);
    platform::RealtimeClient* client = realtime();
    if (client == nullptr) {
        log("Private room refused: no realtime client");
        // With the kind reset, a later creation failure has nothing to retry.
        creating_ = RoomCreation::None;
        tellRoomFailed(kCreationFailedText);
        return;
    }
    roomRequestSent();
    client->createRoom(code, privateRoomOptions(gm().payoutCoins, gm().mode));
}

void Matchmaking::OnCreatedRoom() {
    log("OnCreatedRoom");
    // The flag is only read here. Clearing it is left to answerOfCancelledRequest, so the
    // cancellation still holds for the answer that follows.
    if (abandonPendingRequest_) {
        return;  // OnJoinedRoom, which follows, leaves it
    }
    creating_ = RoomCreation::None;
    creationAttempts_ = 0;
    createdTheRoom_ = true;
    GameManager& g = gm();
    g.roomOwner = true;
    g.currentPlayersCount = 1;
    const auto room = realtime() == nullptr ? std::nullopt : realtime()->currentRoom();
    if (ControlAvatars* screen = matchmakingScreen(); screen != nullptr && room) {
        screen->updateRoomID(room->name);
    }
}

void Matchmaking::OnCreateRoomFailed(int code, const std::string& message) {
    log("Failed to create room (" + std::to_string(code) + "): " + message);
    // Asked before any retry; otherwise a creation the player has cancelled would be started
    // again.
    if (answerOfCancelledRequest()) {
        return;
    }
    retryOrGiveUpCreation();
}

void Matchmaking::retryOrGiveUpCreation() {
    const RoomCreation kind = creating_;
    if (kind == RoomCreation::None) {
        return;  // nothing of ours was waiting for this answer
    }
    // The senders count, this only compares. Were the limit 3, failures of attempts 1 and 2 would
    // send another request, and the failure of attempt 3 would give up and tell the player.
    if (creationAttempts_ < TallyhubManager::kRoomCreationAttempts) {
        if (kind == RoomCreation::Random) {
            createRandomRoom();
        } else {
            createPrivateRoomUnderNewCode();
        }
        return;
    }
    log("Room creation given up after " + std::to_string(creationAttempts_) + " attempts");
    creating_ = RoomCreation::None;
    creationAttempts_ = 0;
    tellRoomFailed(kCreationFailedText);
}

void Matchmaking::tellRoomFailed(std::string_view text) {
    // Away from the room the phone may go to the background again without losing its sign-in.
    manager().setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeoutLong);
    if (ControlAvatars* screen = matchmakingScreen()) {
        screen->ShowJoinFailed(text);
    } else {
        log("No matchmaking screen to tell: " + std::string(text));
    }
}

void Matchmaking::JoinRoomByName(const std::string& code) {
    createdTheRoom_ = false;
    stopMatchmakingRoutines();
    creating_ = RoomCreation::None;
    platform::RealtimeClient* client = realtime();
    if (client == nullptr) {
        // Uses the same path as a refusal by the service, so the player gets the same fallback or
        // message without a client.
        OnJoinRoomFailed(0, "no realtime client");
        return;
    }
    log("Join room: " + code);
    roomRequestSent();
    client->joinRoom(code);
}

void Matchmaking::OnJoinRoomFailed(int code, const std::string& message) {
    log("Failed to join room (" + std::to_string(code) + "): " + message);
    if (answerOfCancelledRequest()) {
        return;
    }
    // Outside private games the player just wants a match, so a failed join turns into a random
    // search. In a private game another room would be no substitute, so the reason is shown.
    if (gm().type != MyGameType::Private) {
        if (FacebookManager* facebook = gm().facebookManager) {
            facebook->startRandomGame();
        } else {
            JoinRoomAndStartGame();
        }
        return;
    }
    tellRoomFailed(joinFailureText(code));
}

// Covers three states: in a room, it is left now; with a request unanswered, the answer is marked
// as unwanted; with neither, only the routines, counters and room timers are reset.
void Matchmaking::leaveRoom() {
    stopMatchmakingRoutines();
    creating_ = RoomCreation::None;
    creationAttempts_ = 0;
    manager().roomLife_->cancelRoomTimers();
    platform::RealtimeClient* client = realtime();
    if (client != nullptr && client->inRoom()) {
        client->leaveRoom();
    } else if (roomRequestPending_) {
        // The service has not answered yet; the room it may still bring is none of ours.
        abandonPendingRequest_ = true;
    }
}

// Called before the client's request, not after, so that an answer delivered during that call
// would not have its cleared pending flag set again.
void Matchmaking::roomRequestSent() {
    roomRequestPending_ = true;
    abandonPendingRequest_ = false;
}

// Asking uses up the cancellation: both flags are cleared, and a second call for the same answer
// returns false. Each handler should therefore ask once and keep to the result.
bool Matchmaking::answerOfCancelledRequest() {
    roomRequestPending_ = false;
    if (!abandonPendingRequest_) {
        return false;
    }
    abandonPendingRequest_ = false;
    log("Answer to a cancelled room request ignored");
    return true;
}

}  // namespace ludo
