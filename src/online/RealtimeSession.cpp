// The online manager's realtime session up to the lobby: the token, the connection, the master
// and lobby flags, the lobby's room list, the keep-alive in the background; the menu opened once
// the lobby is joined; the sign-out when the connection is lost.

#include <algorithm>
#include <cctype>

#include "account/FacebookManager.h"
#include "account/LoginScreen.h"
#include "online/ConnectionLostController.h"
#include "online/RealtimeSession.h"
#include "account/SessionRecovery.h"
#include "online/TallyhubManager.h"
#include "online/TrimmedText.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

constexpr const char* kMenuLoader = "MenuLoader";
constexpr double kMenuCheckSeconds = 0.1;

}  // namespace

void RealtimeSession::GetRoomlinkToken() {
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        log("Tallyhub Error: no backend client");
        manager().signInFailed();
        return;
    }
    client->getRealtimeToken(
        trimmedText(StaticStrings::RoomlinkAppID),
        guard([this](const std::string& token) { OnRoomlinkAuthenticationSuccess(token); }),
        guard([this](const platform::BackendError& error) {
            OnTallyhubError(error);
            // Without a token the lobby is never joined and the menu never opens.
            manager().signInFailed();
        }));
}

void RealtimeSession::OnRoomlinkAuthenticationSuccess(const std::string& token) {
    const std::string id = manager().TallyhubId.value_or("");
    if (platform::RealtimeClient* client = realtime()) {
        platform::AuthValues auth;
        auth.userId = id;
        auth.parameters = {{"username", id}, {"Token", token}};
        client->connect(auth, trimmedText(StaticStrings::RoomlinkAppID));
        client->setNickName(id);
    } else {
        log("Tallyhub Error: no realtime client");
        manager().signInFailed();
        return;
    }
    token_ = token;
    manager().connectToChat();
    manager().getPlayerDataRequest();
}

void RealtimeSession::OnTallyhubError(const platform::BackendError& error) {
    log("Tallyhub Error: " + error.message);
}

void RealtimeSession::DisconnecteFromRoomlink() {
    if (platform::RealtimeClient* client = realtime()) {
        client->disconnect();
    }
}

void RealtimeSession::setBackgroundTimeout(double seconds) {
    if (platform::RealtimeClient* client = realtime()) {
        client->setKeepAliveInBackground(seconds);
    }
}

void RealtimeSession::OnConnectedToMaster() {
    inMaster_ = true;
    reachedMaster_ = true;
    log("Connected to master");
    if (platform::RealtimeClient* client = realtime()) {
        client->joinLobby();
    }
}

void RealtimeSession::OnJoinedLobby() {
    log("Joined lobby");
    inLobby_ = true;
    roomListCurrent_ = false;
}

void RealtimeSession::OnLeftLobby() {
    forgetLobby();
}

void RealtimeSession::forgetLobby() {
    inLobby_ = false;
    inMaster_ = false;
    rooms_.clear();
    roomListCurrent_ = false;
}

void RealtimeSession::OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) {
    log("Room List update count" + std::to_string(changed.size()));
    roomListCurrent_ = inLobby_;
    for (const platform::RoomInfo& room : changed) {
        followRoomListUpdate(room);
    }
}

void RealtimeSession::followRoomListUpdate(const platform::RoomInfo& room) {
    if (room.isOpen && room.isVisible && !room.removedFromList) {
        rooms_.insert_or_assign(room.name, room);
    } else {
        rooms_.erase(room.name);
    }
}

void RealtimeSession::OnDisconnected(const std::string& cause) {
    log("Disconnected from roomlink" + (cause.empty() ? std::string() : ": " + cause));
    forgetLobby();
    if (!reachedMaster_) {
        // The service could not be reached at all: signing in again at once would only loop.
        manager().signInFailed();
        return;
    }
    SessionRecovery::begin(app());
    manager().switchUser();
}

// --- the road to the menu

void RealtimeSession::startMenuLoader() {
    StopTask(kMenuLoader);
    bool waited = false;
    StartTask(kMenuLoader, [this, waited]() mutable -> std::optional<double> {
        if (!waited) {
            waited = true;
            return kMenuCheckSeconds;
        }
        if (!inMaster_ || !inLobby_) {
            return kMenuCheckSeconds;
        }
        // The login screen's objects may be kept across scenes: none of them covers the menu.
        LoginScreen::setActive(app(), LoginScreen::splashCanvas, false);
        LoginScreen::setActive(app(), LoginScreen::loginCanvas, false);
        SessionRecovery::signedInAgain(app());
        app().loadScene("MenuScene");
        return std::nullopt;
    });
}

void RealtimeSession::followRealtimeClient(platform::RealtimeClient* client) {
    if (client == followed_) {
        return;
    }
    if (followed_ != nullptr) {
        followed_->removeListener(&manager());
    }
    followed_ = client;
    if (followed_ != nullptr) {
        followed_->addListener(&manager());
    }
}

}  // namespace ludo
