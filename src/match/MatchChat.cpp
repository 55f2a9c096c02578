// The match flow's chat: the senders' bubbles, the chat window toggle, and friend requests from
// other participants.

#include "match/GameGUIController.h"

#include <algorithm>

#include "board/PlayerObject.h"
#include "match/ChatBubbles.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerInfoController.h"
#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "online/RoomlinkChatListener2.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"

namespace ludo {

void GameGUIController::onChatMessage(const platform::EventContent& content) {
    const auto message = parseChatMessage(content);
    if (!message) {
        log("Refused SendChatMessage: bad content");
        return;
    }
    log("Received message " + message->phrase + " from " + message->userId);
    if (PlayerObject* sender = participantById(message->userId)) {
        showPhraseBubble(*sender, message->phrase);
    }
}

void GameGUIController::onChatEmojiMessage(const platform::EventContent& content) {
    const auto message = parseChatEmojiMessage(content);
    if (!message) {
        log("Refused SendChatEmojiMessage: bad content");
        return;
    }
    log("Received message " + std::to_string(message->emojiIndex) + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    if (sender == nullptr || emojiSprites.empty()) {
        return;
    }
    const int last = static_cast<int>(emojiSprites.size()) - 1;
    const int index = std::clamp(message->emojiIndex, 0, last);
    showEmojiBubble(*sender, emojiSprites[static_cast<std::size_t>(index)]);
}

void GameGUIController::ShowHideChatWindow() {
    if (ChatWindow.active()) {
        ChatWindow.setActive(false);
        ChatButton.setText(translate("Core", "CHAT"));
    } else {
        ChatWindow.setActive(true);
        //: The chat button while the chat window is open: closes it.
        ChatButton.setText(translate("Core", "X"));
    }
}

// --- player info and friend requests

void GameGUIController::ButtonClick(const std::string& id) {
    const int index = GetPlayerPosition(id);
    PlayerObject* player = participantById(id);
    if (player == nullptr) {
        // Nobody else's info is shown in his place.
        log("Player info refused: no participant " + id);
        return;
    }
    CurrentPlayerID = id;
    const PlayerAvatarController* panel = panelOf(index);
    if (panel == nullptr || !panel->Active) {
        log("Player info not shown: " + id + " has finished or left");
        return;
    }
    if (playerInfo == nullptr) {
        log("Player info not shown: the scene has no info window");
        return;
    }
    playerInfo->ShowPlayerInfo(player->avatar, player->name, player->data.get());
}

void GameGUIController::AddFriendButtonClick() {
    const std::string id = CurrentPlayerID;
    if (id.find("_BOT") != std::string::npos) {
        log("Add Friend - It's bot!");
        showAddedFriendWindow();
        return;
    }
    if (id.empty() || id == myId || participantById(id) == nullptr) {
        log("Add Friend refused: " + (id.empty() ? std::string("nobody chosen") : id) +
            " is no other participant");
        return;
    }
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Error adding friend: no backend client");
        showAddedFriendWindow();
        return;
    }
    backend->addFriend(id,
                       alive_.guard(*this,
                                    [this, id] {
                                        raise(eventCode(EnumRoomlink::AddFriend),
                                              encodeAddFriend(myId, gm_.nameMy.value_or(myId), id));
                                        showAddedFriendWindow();
                                        log("Added friend successfully");
                                    }),
                       alive_.guard(*this, [this](const platform::BackendError& error) {
                           showAddedFriendWindow();
                           log("Error adding friend: " + error.codeName);
                       }));
}

void GameGUIController::showAddedFriendWindow() {
    if (playerInfo != nullptr) {
        playerInfo->HideWindow();
    }
    addedFriendWindow.setActive(true);
    Invoke("HideAddedFriendWindow", kAddedFriendSeconds,
           [this] { addedFriendWindow.setActive(false); });
}

void GameGUIController::onAddFriend(const platform::EventContent& content, int senderActor) {
    if (!LocalPreferences::IsSwitchOn(app().preferences(), LocalPreferences::FriendsRequests)) {
        log("Invitations OFF");
        return;
    }
    const auto request = parseAddFriend(content);
    if (!request) {
        log("Refused AddFriend: bad content");
        return;
    }
    if (request->addedUserId != myId) {
        return;
    }
    // The payload names its sender: only the phone that holds that seat may claim him.
    const PlayerObject* sender = participant(seatOfActor(senderActor));
    if (sender == nullptr || sender->id != request->senderId) {
        log("Refused AddFriend: sent by another phone than " + request->senderId);
        return;
    }
    if (friendRequestDialog == nullptr) {
        log("Friend request from " + request->senderId + " not shown: no dialog");
        return;
    }
    log("Friend request from " + request->senderId);
    friendRequestDialog->showInvitationDialog(request->senderId, request->senderName, std::nullopt);
}

}  // namespace ludo
