// The realtime half of the online manager up to the lobby: the token, the connection, the master
// and lobby flags, the lobby's room list, the keep-alive in the background and the sign-out when
// the connection is lost.

#include <algorithm>
#include <cctype>

#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace

void TallyhubManager::GetRoomlinkToken() {
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        log("Tallyhub Error: no backend client");
        signInFailed();
        return;
    }
    client->getRealtimeToken(
        trimmed(StaticStrings::RoomlinkAppID),
        alive_.guard(*this,
                     [this](const std::string& token) { OnRoomlinkAuthenticationSuccess(token); }),
        alive_.guard(*this, [this](const platform::BackendError& error) {
            OnTallyhubError(error);
            // Without a token the lobby is never joined and the menu never opens.
            signInFailed();
        }));
}

void TallyhubManager::OnRoomlinkAuthenticationSuccess(const std::string& token) {
    const std::string id = TallyhubId.value_or("");
    if (platform::RealtimeClient* client = realtime()) {
        platform::AuthValues auth;
        auth.userId = id;
        auth.parameters = {{"username", id}, {"Token", token}};
        client->connect(auth, trimmed(StaticStrings::RoomlinkAppID));
        client->setNickName(id);
    } else {
        log("Tallyhub Error: no realtime client");
        signInFailed();
        return;
    }
    authToken = token;
    getPlayerDataRequest();
}

void TallyhubManager::OnTallyhubError(const platform::BackendError& error) {
    log("Tallyhub Error: " + error.message);
}

void TallyhubManager::DisconnecteFromRoomlink() {
    if (platform::RealtimeClient* client = realtime()) {
        client->disconnect();
    }
}

void TallyhubManager::setBackgroundTimeout(double seconds) {
    if (platform::RealtimeClient* client = realtime()) {
        client->setKeepAliveInBackground(seconds);
    }
}

void TallyhubManager::OnConnectedToMaster() {
    isInMaster = true;
    reachedMaster_ = true;
    log("Connected to master");
    if (platform::RealtimeClient* client = realtime()) {
        client->joinLobby();
    }
}

void TallyhubManager::OnJoinedLobby() {
    log("Joined lobby");
    isInLobby = true;
}

void TallyhubManager::OnLeftLobby() {
    isInLobby = false;
    isInMaster = false;
    cachedRoomList.clear();
}

void TallyhubManager::OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) {
    log("Room List update count" + std::to_string(changed.size()));
    for (const platform::RoomInfo& room : changed) {
        followRoomListUpdate(room);
    }
}

void TallyhubManager::followRoomListUpdate(const platform::RoomInfo& room) {
    if (room.isOpen && room.isVisible && !room.removedFromList) {
        cachedRoomList.insert_or_assign(room.name, room);
    } else {
        cachedRoomList.erase(room.name);
    }
}

void TallyhubManager::OnDisconnected(const std::string& cause) {
    log("Disconnected from roomlink" + (cause.empty() ? std::string() : ": " + cause));
    isInMaster = false;
    isInLobby = false;
    cachedRoomList.clear();
    if (!reachedMaster_) {
        // The service could not be reached at all: signing in again at once would only loop.
        signInFailed();
        return;
    }
    switchUser();
}

}  // namespace ludo
