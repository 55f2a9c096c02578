#pragma once
// The online manager's realtime session: the token, the connection, the lobby and its room
// list, the keep-alive in the background, and which realtime client the manager follows.

#include <map>
#include <string>
#include <vector>

#include "online/OnlinePart.h"
#include "platform/RealtimeClient.h"

namespace ludo {

namespace platform {
struct BackendError;
}  // namespace platform

class RealtimeSession : public OnlinePart {
public:
    explicit RealtimeSession(TallyhubManager& manager) : OnlinePart(manager) {}

    void followRealtimeClient(platform::RealtimeClient* client);
    void GetRoomlinkToken();
    void OnRoomlinkAuthenticationSuccess(const std::string& token);
    void OnTallyhubError(const platform::BackendError& error);
    void DisconnecteFromRoomlink();
    void setBackgroundTimeout(double seconds);
    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnLeftLobby();
    void OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed);
    void OnDisconnected(const std::string& cause);
    // Opens the menu once the master and lobby are reached.
    void startMenuLoader();

    // The connection's state as the realtime client last reported it.
    const std::string& token() const { return token_; }
    bool inMaster() const { return inMaster_; }
    bool inLobby() const { return inLobby_; }
    const std::map<std::string, platform::RoomInfo>& rooms() const { return rooms_; }
    bool roomListCurrent() const { return roomListCurrent_; }

private:
    void followRoomListUpdate(const platform::RoomInfo& room);
    // The lobby and the master are gone: the room list goes with them.
    void forgetLobby();

    std::string token_;
    bool inMaster_ = false;
    bool inLobby_ = false;
    std::map<std::string, platform::RoomInfo> rooms_;
    bool roomListCurrent_ = false;
    bool reachedMaster_ = false;
    platform::RealtimeClient* followed_ = nullptr;
};

}  // namespace ludo
