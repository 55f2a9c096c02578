/*
 * Ties the player menu's friend controls to the realtime room and the backend. Start publishes two
 * UI objects through GameManager, then decides whether adding anyone makes sense and shortens the
 * menu if not. AddFriend looks the opponent up again when it runs, and its success callback
 * shortens the same menu through GameManager's smallMenu and friendButtonMenu. The two components
 * hold no reference to each other, so those shared pointers must not outlive the
 * CheckIfPlayerIsFriend that set them.
 */
#include "match/InMatchFriends.h"

#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

// No client and no current room both give nullopt, so callers need a single check. With players
// "A" (local), "7_BOT" and "B", the loop passes over the first two and returns "B"; an empty
// nickname is passed over as well, since the name serves as the player's id in backend calls.
std::optional<std::string> firstOtherPlayerInRoom(platform::App& app) {
    platform::RealtimeClient* client = app.services().realtime.get();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    if (!room) {
        return std::nullopt;
    }
    for (const platform::RealtimePlayer& player : room->players) {
        if (!player.isLocal && !player.nickName.empty() &&
            player.nickName.find("_BOT") == std::string::npos) {
            return player.nickName;
        }
    }
    return std::nullopt;
}

CheckIfPlayerIsFriend::CheckIfPlayerIsFriend(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      AddFriendButton(wire("AddFriendButton")),
      mainObject(wire("mainObject")) {}

// Each pointer is cleared only if it still refers to this component's object. If another instance
// has registered its own menu since, that registration must survive this destruction.
CheckIfPlayerIsFriend::~CheckIfPlayerIsFriend() {
    auto& gm = app().state<GameManager>();
    if (gm.smallMenu == &mainObject) {
        gm.smallMenu = nullptr;
    }
    if (gm.friendButtonMenu == &AddFriendButton) {
        gm.friendButtonMenu = nullptr;
    }
}

// Only the height changes; the current width is read back and kept, so the menu closes up over the
// space of the hidden button.
void CheckIfPlayerIsFriend::hideAddButton() {
    AddFriendButton.setActive(false);
    mainObject.setSize({mainObject.size().x, kShortMenuHeight});
}

// Registration comes before the early returns, so the menu objects are reachable through
// GameManager even in offline play or with an empty room.
void CheckIfPlayerIsFriend::Start() {
    auto& gm = GameManager::Instance();
    gm.smallMenu = &mainObject;
    gm.friendButtonMenu = &AddFriendButton;
    if (gm.offlineMode) {
        hideAddButton();
        return;
    }
    const std::optional<std::string> opponent = firstOtherPlayerInRoom(app());
    if (!opponent) {
        log("No other player in the room: nobody to add as a friend");
        hideAddButton();
        return;
    }
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Tallyhub Error: no backend client");
        return;
    }
    // The answer comes through callbacks, so the button stays as it is until a matching entry is
    // found. An error or a list without the opponent leaves it in place. The id is copied into the
    // callback because the local optional ends with Start.
    backend->getFriendsList(
        true,
        alive_.guard(*this,
                     [this, id = *opponent](const std::vector<platform::FriendInfo>& friends) {
                         for (const platform::FriendInfo& entry : friends) {
                             // A request he sent is still a player to add; one we sent is not.
                             if (entry.playerId == id &&
                                 entry.state != platform::FriendState::RequestReceived) {
                                 log("Already friends");
                                 hideAddButton();
                                 return;
                             }
                         }
                     }),
        alive_.guard(*this, [this](const platform::BackendError& error) {
            log("Tallyhub Error: " + error.message);
        }));
}

TallyhubAddFriend::TallyhubAddFriend(platform::App& app, platform::UiObject& object)
    : Component(app, object), menuObject(wire("menuObject")) {}

void TallyhubAddFriend::showMenu() {
    menuObject.playAnimation("ShowMenuAnimation");
}

void TallyhubAddFriend::hideMenu() {
    menuObject.playAnimation("hideMenuAnimation");
}

// The menu closes first, whatever the outcome. Offline play, an empty room or a missing client
// then ends the call before any event or backend request goes out.
void TallyhubAddFriend::AddFriend() {
    menuObject.playAnimation("hideMenuAnimation");
    auto& gm = GameManager::Instance();
    if (gm.offlineMode) {
        return;
    }
    const std::optional<std::string> opponent = firstOtherPlayerInRoom(app());
    if (!opponent) {
        log("Add friend refused: no other player in the room");
        return;
    }
    platform::RealtimeClient* realtime = app().services().realtime.get();
    platform::BackendClient* backend = app().services().backend.get();
    if (realtime == nullptr || backend == nullptr) {
        log("Error adding friend: not connected");
        return;
    }
    raiseRoomEvent(*realtime, kFriendAddedFromMenuEventCode, encodeFriendAddedFromMenu());
    backend->addFriend(
        *opponent,
        alive_.guard(*this,
                     [this] {
                         log("Added friend successfully");
                         // The menu objects are looked up when the answer arrives, not when the
                         // request is sent: the component owning them may have gone meanwhile and
                         // left null here.
                         auto& state = GameManager::Instance();
                         if (state.friendButtonMenu != nullptr) {
                             state.friendButtonMenu->setActive(false);
                         }
                         if (state.smallMenu != nullptr) {
                             state.smallMenu->setSize({state.smallMenu->size().x,
                                                       CheckIfPlayerIsFriend::kShortMenuHeight});
                         }
                     }),
        alive_.guard(*this, [this](const platform::BackendError& error) {
            log("Error adding friend: " + error.codeName);
        }));
}

void TallyhubAddFriend::LeaveGame() {
    app().loadScene("MenuScene");
    // Without a realtime client the scene change and the state reset still happen. With one, the
    // keep-alive is set before the room is left.
    if (platform::RealtimeClient* realtime = app().services().realtime.get()) {
        realtime->setKeepAliveInBackground(StaticStrings::roomlinkDisconnectTimeoutLong);
        log("Timeout 3");
        realtime->leaveRoom();
    }
    auto& gm = GameManager::Instance();
    gm.roomOwner = false;  // the online manager's roomOwner names this same fact
    gm.resetAllData();
}

}  // namespace ludo
