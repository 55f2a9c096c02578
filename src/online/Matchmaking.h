#pragma once
// The four roads into a room: random matchmaking on the selection's key, a new random room when
// none matches, a private room under a fresh code, and a join by name; what happens when the
// service refuses one of them, and a request the player cancelled before its answer came.

#include <functional>
#include <string>
#include <string_view>

#include "online/OnlinePart.h"
#include "platform/RealtimeClient.h"

namespace ludo {

class ControlAvatars;

class Matchmaking : public OnlinePart {
public:
    explicit Matchmaking(TallyhubManager& manager) : OnlinePart(manager) {}

    void JoinRoomAndStartGame();
    void CreatePrivateRoom();
    void JoinRoomByName(const std::string& code);
    void leaveRoom();
    void OnJoinRandomFailed(int code, const std::string& message);
    void OnCreatedRoom();
    void OnCreateRoomFailed(int code, const std::string& message);
    void OnJoinRoomFailed(int code, const std::string& message);

    // A room was joined: the routines looking for one stop.
    void roomReached();
    // True when the answer belongs to a request the player cancelled meanwhile: the caller then
    // does nothing more with it.
    bool answerOfCancelledRequest();
    // This phone's own request created the room it is in (not only the first one in it).
    bool createdTheRoom() const { return createdTheRoom_; }
    void roomLeft() { createdTheRoom_ = false; }

private:
    enum class RoomCreation { None, Random, Private };
    ControlAvatars* matchmakingScreen() const;
    // Runs `request` once both the master and the lobby flags are set: at once when they are,
    // else at the first poll after they are.
    void whenInLobby(std::string routine, std::function<void()> request);
    void stopMatchmakingRoutines();
    // A new bot schedule and first player for the random room about to be asked for.
    void prepareRandomRoomCreation();
    void createRandomRoom();
    // The join-or-create step when the service offers it, else the creation alone.
    void sendRandomRoomRequest(platform::RealtimeClient& client);
    void createPrivateRoomUnderNewCode();
    void retryOrGiveUpCreation();
    // The matchmaking screen's could-not-join window with `text` (a source text).
    void tellRoomFailed(std::string_view text);
    // A room request goes out.
    void roomRequestSent();

    RoomCreation creating_ = RoomCreation::None;
    int creationAttempts_ = 0;
    bool roomRequestPending_ = false;
    // The player left while a request was on its way: the room it brings is left at once.
    bool abandonPendingRequest_ = false;
    platform::RoomOptions randomRoomOptions_;
    bool createdTheRoom_ = false;
};

}  // namespace ludo
