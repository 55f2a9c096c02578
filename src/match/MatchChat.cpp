// The match flow's chat: the senders' bubbles, the chat window toggle, and friend requests from
// other participants.

#include "match/MatchChat.h"

#include <algorithm>

#include "board/PlayerObject.h"
#include "match/ChatBubbles.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerInfoController.h"
#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "online/RoomlinkChatListener2.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"

namespace ludo {

// A message from an id that matches no participant is logged but gets no bubble, since there is no
// seat to show it at.
void MatchChat::onChatMessage(const platform::EventContent& content) {
    const auto message = parseChatMessage(content);
    if (!message) {
        flow_.log("Refused SendChatMessage: bad content");
        return;
    }
    flow_.log("Received message " + message->phrase + " from " + message->userId);
    if (PlayerObject* sender = flow_.participantById(message->userId)) {
        showPhraseBubble(*sender, message->phrase);
    }
}

void MatchChat::onChatEmojiMessage(const platform::EventContent& content) {
    const auto message = parseChatEmojiMessage(content);
    if (!message) {
        flow_.log("Refused SendChatEmojiMessage: bad content");
        return;
    }
    flow_.log("Received message " + std::to_string(message->emojiIndex) + " from " +
              message->userId);
    PlayerObject* sender = flow_.participantById(message->userId);
    // The empty list must be ruled out before the clamp: last would be -1, and std::clamp is
    // undefined when its upper bound is below its lower one.
    if (sender == nullptr || flow_.emojiSprites.empty()) {
        return;
    }
    const int last = static_cast<int>(flow_.emojiSprites.size()) - 1;
    // The index comes from another phone and may not fit this phone's list. With 12 sprites, 20
    // becomes 11 and -3 becomes 0, so a bubble still appears.
    const int index = std::clamp(message->emojiIndex, 0, last);
    showEmojiBubble(*sender, flow_.emojiSprites[static_cast<std::size_t>(index)]);
}

// The window's own active flag is the only record of whether it is open. The button text names
// what the next press will do, so both must change together.
void MatchChat::ShowHideChatWindow() {
    if (flow_.ChatWindow.active()) {
        flow_.ChatWindow.setActive(false);
        flow_.ChatButton.setText(flow_.translate("Core", "CHAT"));
    } else {
        flow_.ChatWindow.setActive(true);
        //: The chat button while the chat window is open: closes it.
        flow_.ChatButton.setText(flow_.translate("Core", "X"));
    }
}

// --- player info and friend requests

void MatchChat::ButtonClick(const std::string& id) {
    const int index = flow_.GetPlayerPosition(id);
    PlayerObject* player = flow_.participantById(id);
    if (player == nullptr) {
        // Nobody else's info is shown in his place.
        flow_.log("Player info refused: no participant " + id);
        return;
    }
    // Set once the id is known to be a participant, and before the panel checks, so it changes
    // even when no window opens. AddFriendButtonClick later acts on this value.
    flow_.CurrentPlayerID = id;
    const PlayerAvatarController* panel = flow_.panelOf(index);
    if (panel == nullptr || !panel->Active) {
        flow_.log("Player info not shown: " + id + " has finished or left");
        return;
    }
    if (flow_.playerInfo == nullptr) {
        flow_.log("Player info not shown: the scene has no info window");
        return;
    }
    flow_.playerInfo->ShowPlayerInfo(player->avatar, player->name, player->data.get());
}

void MatchChat::AddFriendButtonClick() {
    // A copy is taken because the backend answers later, and another avatar may have been chosen
    // by then. The callbacks must speak of the player this request was made for.
    const std::string id = flow_.CurrentPlayerID;
    // Bots are sorted out before the participant check and the backend lookup. They get the
    // confirmation window without any request being sent.
    if (id.find("_BOT") != std::string::npos) {
        flow_.log("Add Friend - It's bot!");
        showAddedFriendWindow();
        return;
    }
    // Catches a press with nobody chosen, the player's own id, and a chosen id that no longer
    // matches a participant.
    if (id.empty() || id == flow_.myId || flow_.participantById(id) == nullptr) {
        flow_.log("Add Friend refused: " + (id.empty() ? std::string("nobody chosen") : id) +
                  " is no other participant");
        return;
    }
    platform::BackendClient* backend = flow_.app().services().backend.get();
    if (backend == nullptr) {
        flow_.log("Error adding friend: no backend client");
        showAddedFriendWindow();
        return;
    }
    backend->addFriend(
        id,
        flow_.alive_.guard(
            flow_,
            [this, id] {
                // The other phones are told only after the backend has accepted the request. The
                // local id stands in for the name when nameMy is unset, so the receiver has
                // something to show.
                flow_.raise(eventCode(EnumRoomlink::AddFriend),
                            encodeAddFriend(flow_.myId, flow_.gm_.nameMy.value_or(flow_.myId), id));
                showAddedFriendWindow();
                flow_.log("Added friend successfully");
            }),
        flow_.alive_.guard(flow_, [this](const platform::BackendError& error) {
            showAddedFriendWindow();
            flow_.log("Error adding friend: " + error.codeName);
        }));
}

// The info window, if the scene has one, closes first so that the confirmation takes its place. A
// delayed call hides the confirmation after kAddedFriendSeconds.
void MatchChat::showAddedFriendWindow() {
    if (flow_.playerInfo != nullptr) {
        flow_.playerInfo->HideWindow();
    }
    flow_.addedFriendWindow.setActive(true);
    flow_.Invoke("HideAddedFriendWindow", kAddedFriendSeconds,
                 [this] { flow_.addedFriendWindow.setActive(false); });
}

// The receiving side of the event raised in AddFriendButtonClick. The player's own switch is read
// first, so with requests turned off the content is not even parsed.
void MatchChat::onAddFriend(const platform::EventContent& content, int senderActor) {
    if (!LocalPreferences::IsSwitchOn(flow_.app().preferences(),
                                      LocalPreferences::FriendsRequests)) {
        flow_.log("Invitations OFF");
        return;
    }
    const auto request = parseAddFriend(content);
    if (!request) {
        flow_.log("Refused AddFriend: bad content");
        return;
    }
    // The event names the player it is meant for. On a phone with another id this is normal
    // traffic, so it is dropped without a log line.
    if (request->addedUserId != flow_.myId) {
        return;
    }
    // The payload names its sender: only the phone that holds that seat may claim him.
    const PlayerObject* sender = flow_.participant(flow_.seatOfActor(senderActor));
    if (sender == nullptr || sender->id != request->senderId) {
        flow_.log("Refused AddFriend: sent by another phone than " + request->senderId);
        return;
    }
    if (flow_.friendRequestDialog == nullptr) {
        flow_.log("Friend request from " + request->senderId + " not shown: no dialog");
        return;
    }
    flow_.log("Friend request from " + request->senderId);
    flow_.friendRequestDialog->showInvitationDialog(request->senderId, request->senderName,
                                                    std::nullopt);
}

}  // namespace ludo
