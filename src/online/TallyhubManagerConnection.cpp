// The realtime half of the online manager up to the lobby: the token, the connection, the master
// and lobby flags, the lobby's room list, the keep-alive in the background; the player record
// read once connecting starts and the menu opened once the lobby is joined; the sign-out when
// the connection is lost.

#include <algorithm>
#include <cctype>

#include "account/FacebookManager.h"
#include "account/LoginScreen.h"
#include "online/ConnectionLostController.h"
#include "online/SessionRecovery.h"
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

void TallyhubManager::GetRoomlinkToken() {
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        log("Tallyhub Error: no backend client");
        signInFailed();
        return;
    }
    client->getRealtimeToken(
        trimmedText(StaticStrings::RoomlinkAppID),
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
        client->connect(auth, trimmedText(StaticStrings::RoomlinkAppID));
        client->setNickName(id);
    } else {
        log("Tallyhub Error: no realtime client");
        signInFailed();
        return;
    }
    authToken = token;
    connectToChat();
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
    SessionRecovery::begin(app());
    switchUser();
}

// --- the road to the menu

void TallyhubManager::startMenuLoader() {
    StopTask(kMenuLoader);
    bool waited = false;
    StartTask(kMenuLoader, [this, waited]() mutable -> std::optional<double> {
        if (!waited) {
            waited = true;
            return kMenuCheckSeconds;
        }
        if (!isInMaster || !isInLobby) {
            return kMenuCheckSeconds;
        }
        // The login screen's objects may be kept across scenes: none of them covers the menu.
        LoginScreen::setActive(app(), LoginScreen::splashCanvas, false);
        LoginScreen::setActive(app(), LoginScreen::loginCanvas, false);
        SessionRecovery::end(app());
        app().loadScene("MenuScene");
        return std::nullopt;
    });
}

// --- sign-out

void TallyhubManager::destroy() {
    if (isDestroyed()) {
        return;
    }
    followRealtimeClient(nullptr);
    if (gm().tallyhubManager == this) {
        gm().tallyhubManager = nullptr;
    }
    app().destroyPersistent(std::string(ObjectName));
}

void TallyhubManager::switchUser() {
    if (isDestroyed()) {
        return;
    }
    platform::App& a = app();
    GameManager& g = gm();
    platform::RealtimeClient* client = realtime();
    destroy();
    // A sign-out while connected (the menu's account switch) leaves no connection behind for
    // the next login to trip over.
    if (client != nullptr && client->isConnected()) {
        client->disconnect();
    }
    if (g.facebookManager != nullptr) {
        g.facebookManager->destroy();
    }
    if (g.connectionLost != nullptr) {
        g.connectionLost->destroy();
    }
    g.avatarMy = {};
    g.logged = false;
    g.resetAllData();
    a.loadScene("LoginSplash");
}

}  // namespace ludo
