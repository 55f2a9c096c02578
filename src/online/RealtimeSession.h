#pragma once
// The online manager's realtime session: the token, the connection, the lobby and its room
// list, the keep-alive in the background, and which realtime client the manager follows.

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

private:
    void followRoomListUpdate(const platform::RoomInfo& room);

    bool reachedMaster_ = false;
    platform::RealtimeClient* followed_ = nullptr;
};

}  // namespace ludo
